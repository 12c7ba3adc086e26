/*
 * Brings the SQLite schema up to date by applying numbered SQL scripts in ascending order. The
 * scripts build the tables for accounts, sessions and codes, organisations, projects and their
 * members, permission templates, files and uploads, document control, distribution groups, the
 * document library, photos, annotations and settings. migrate records each applied number in
 * schema_migrations and runs only the steps above the highest one recorded, each in its own
 * transaction. A restart therefore resumes after the last step that committed.
 */
#include "store/migrations.h"

#include <array>

namespace quenby::store {
namespace {

// One schema step pairs a number with the script that produces it. Many scripts rely on SQLite
// rules. ALTER TABLE ADD COLUMN with NOT NULL needs a non-null default, which every such column
// here has, and rows already present take that default. For example, organisation_users rows that
// exist when step 3 runs all get status 'active', and existing join_applications rows get source
// 'user_request'.
struct Migration {
  // Must rise through kMigrations with no repeats. migrate compares only with the highest recorded
  // number, so a step listed after a higher one, or one whose number is already recorded, is never
  // run. Gaps in the numbering are not detected.
  int version;
  // May hold several statements separated by semicolons, all run by exec. Order inside a script
  // matters: step 3 sets is_owner on existing rows before creating the one_owner_template partial
  // unique index. If two templates of one organisation and scope match, creating the index fails
  // and the whole step rolls back. COLLATE NOCASE makes users.email and login_throttle.email
  // unique regardless of ASCII case. The CHECKs on library_grants and library_link_items demand
  // exactly one of folder_id and lineage_id.
  const char* sql;
};

// Append only: a migration that has shipped is never edited, a change is a new number.
constexpr std::array kMigrations{
    Migration{1, R"sql(
CREATE TABLE users (
	id TEXT PRIMARY KEY,
	email TEXT NOT NULL UNIQUE COLLATE NOCASE,
	password_hash TEXT,
	first_name TEXT NOT NULL DEFAULT '',
	last_name TEXT NOT NULL DEFAULT '',
	verified INTEGER NOT NULL DEFAULT 0,
	active_organisation_id TEXT REFERENCES organisations(id) ON DELETE SET NULL,
	job_title TEXT,
	phone_number TEXT,
	date_of_birth TEXT,
	avatar_url TEXT,
	time_zone TEXT,
	preferred_plan TEXT,
	onboarding_complete INTEGER NOT NULL DEFAULT 0,
	dashboard_view_mode TEXT NOT NULL DEFAULT 'list',
	dismissed_profile_card INTEGER NOT NULL DEFAULT 0,
	date_created TEXT NOT NULL
);
CREATE TABLE sessions (
	token_hash TEXT PRIMARY KEY,
	user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
	created_at INTEGER NOT NULL,
	expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_by_user ON sessions(user_id);
CREATE TABLE one_time_tokens (
	token_hash TEXT PRIMARY KEY,
	purpose TEXT NOT NULL CHECK (purpose IN ('signin', 'reset')),
	user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
	return_to TEXT,
	expires_at INTEGER NOT NULL,
	used_at INTEGER
);
CREATE TABLE verification_codes (
	user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
	code_hash TEXT NOT NULL,
	expires_at INTEGER NOT NULL,
	attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE provider_identities (
	provider TEXT NOT NULL,
	user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
	email TEXT NOT NULL,
	name TEXT NOT NULL,
	PRIMARY KEY (provider, user_id)
);
CREATE TABLE organisations (
	id TEXT PRIMARY KEY,
	name TEXT NOT NULL,
	business_number TEXT NOT NULL DEFAULT '',
	description TEXT NOT NULL DEFAULT '',
	account_type TEXT NOT NULL CHECK (account_type IN ('host', 'guest')),
	discipline TEXT,
	mail_prefix TEXT,
	logo TEXT,
	photo_url TEXT,
	street_address1 TEXT,
	city TEXT,
	state TEXT,
	postal_code TEXT,
	country TEXT,
	can_create_projects INTEGER NOT NULL DEFAULT 1,
	dismissed_setup INTEGER NOT NULL DEFAULT 0,
	tool_defaults_created INTEGER NOT NULL DEFAULT 0,
	storage_limit INTEGER NOT NULL DEFAULT 10737418240,
	date_created TEXT NOT NULL
);
CREATE TABLE projects (
	id TEXT PRIMARY KEY,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	name TEXT NOT NULL,
	code TEXT,
	description TEXT,
	project_start_date TEXT,
	project_end_date TEXT,
	project_type TEXT,
	project_status TEXT,
	logo TEXT,
	photo_url TEXT,
	street_address1 TEXT,
	city TEXT,
	state TEXT,
	postal_code TEXT,
	country TEXT,
	latitude REAL,
	longitude REAL,
	dashboard_message TEXT,
	dashboard_config TEXT,
	dismissed_setup INTEGER NOT NULL DEFAULT 0,
	templates_activated INTEGER NOT NULL DEFAULT 0,
	date_created TEXT NOT NULL
);
CREATE TABLE permission_templates (
	id TEXT PRIMARY KEY,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	project_id TEXT REFERENCES projects(id) ON DELETE CASCADE,
	scope TEXT NOT NULL CHECK (scope IN ('project', 'organisation')),
	name TEXT NOT NULL,
	description TEXT,
	icon TEXT NOT NULL DEFAULT 'Users',
	date_created TEXT NOT NULL
);
CREATE TABLE template_permissions (
	template_id TEXT NOT NULL REFERENCES permission_templates(id) ON DELETE CASCADE,
	permission_id TEXT NOT NULL,
	PRIMARY KEY (template_id, permission_id)
);
CREATE TABLE organisation_users (
	id TEXT PRIMARY KEY,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
	template_id TEXT REFERENCES permission_templates(id) ON DELETE SET NULL,
	role TEXT,
	date_joined TEXT NOT NULL,
	UNIQUE (organisation_id, user_id)
);
CREATE INDEX organisation_users_by_user ON organisation_users(user_id);
CREATE TABLE project_members (
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	organisation_user_id TEXT NOT NULL REFERENCES organisation_users(id) ON DELETE CASCADE,
	template_id TEXT REFERENCES permission_templates(id) ON DELETE SET NULL,
	role TEXT,
	PRIMARY KEY (project_id, organisation_user_id)
);
CREATE INDEX project_members_by_user ON project_members(organisation_user_id);
CREATE TABLE join_applications (
	id TEXT PRIMARY KEY,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
	status TEXT NOT NULL DEFAULT 'pending',
	message TEXT,
	response TEXT,
	reviewed_at TEXT,
	date_created TEXT NOT NULL
);
CREATE TABLE files (
	id TEXT PRIMARY KEY,
	storage_key TEXT NOT NULL UNIQUE,
	blob_id TEXT NOT NULL,
	file_name TEXT NOT NULL,
	content_type TEXT NOT NULL,
	content_length INTEGER NOT NULL,
	organisation_id TEXT REFERENCES organisations(id) ON DELETE CASCADE,
	project_id TEXT REFERENCES projects(id) ON DELETE CASCADE,
	uploaded_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	date_created TEXT NOT NULL
);
CREATE TABLE multipart_uploads (
	id TEXT PRIMARY KEY,
	storage_key TEXT NOT NULL,
	content_type TEXT NOT NULL,
	file_size INTEGER NOT NULL,
	part_count INTEGER NOT NULL,
	organisation_id TEXT,
	project_id TEXT,
	user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
	expires_at INTEGER NOT NULL
);
CREATE TABLE multipart_parts (
	upload_id TEXT NOT NULL REFERENCES multipart_uploads(id) ON DELETE CASCADE,
	part_number INTEGER NOT NULL,
	etag TEXT NOT NULL,
	size INTEGER NOT NULL,
	PRIMARY KEY (upload_id, part_number)
);
CREATE TABLE favourites (
	id TEXT PRIMARY KEY,
	user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
	name TEXT NOT NULL,
	url TEXT NOT NULL,
	description TEXT NOT NULL DEFAULT '',
	date_created TEXT NOT NULL
);
CREATE TABLE help_requests (
	id TEXT PRIMARY KEY,
	kind TEXT NOT NULL,
	user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
	email TEXT NOT NULL,
	subject TEXT NOT NULL,
	message TEXT NOT NULL,
	date_created TEXT NOT NULL
);
CREATE TABLE activity (
	id TEXT PRIMARY KEY,
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	type TEXT NOT NULL,
	title TEXT NOT NULL,
	action TEXT NOT NULL,
	user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
	timestamp TEXT NOT NULL,
	url TEXT NOT NULL
);
CREATE TABLE open_items (
	id TEXT PRIMARY KEY,
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	type TEXT NOT NULL,
	title TEXT NOT NULL,
	status TEXT NOT NULL,
	due_date TEXT,
	url TEXT NOT NULL,
	assigned_user_id TEXT REFERENCES users(id) ON DELETE SET NULL
);
)sql"},
    Migration{2, R"sql(
ALTER TABLE verification_codes ADD COLUMN window_started_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE verification_codes ADD COLUMN codes_sent INTEGER NOT NULL DEFAULT 0;
CREATE TABLE login_throttle (
	email TEXT PRIMARY KEY COLLATE NOCASE,
	attempts INTEGER NOT NULL,
	blocked_until INTEGER NOT NULL,
	last_attempt INTEGER NOT NULL
);
CREATE TABLE upload_reservations (
	id TEXT PRIMARY KEY,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	bytes INTEGER NOT NULL,
	expires_at INTEGER NOT NULL
);
CREATE INDEX files_by_blob ON files(blob_id);
ALTER TABLE organisations ADD COLUMN created_by TEXT REFERENCES users(id) ON DELETE SET NULL;
)sql"},
    // The directory: membership standing, the owner template flag, when people joined a project, and
    // where an application came from (the person asking, or a project administrator adding them).
    Migration{3, R"sql(
ALTER TABLE organisation_users ADD COLUMN status TEXT NOT NULL DEFAULT 'active'
	CHECK (status IN ('active', 'pending', 'unaffiliated'));
ALTER TABLE permission_templates ADD COLUMN is_owner INTEGER NOT NULL DEFAULT 0;
UPDATE permission_templates SET is_owner = 1
	WHERE project_id IS NULL AND name IN ('Organisation Owner', 'Project Owner');
CREATE UNIQUE INDEX one_owner_template ON permission_templates(organisation_id, scope) WHERE is_owner = 1;
ALTER TABLE project_members ADD COLUMN date_joined TEXT;
CREATE INDEX project_members_by_template ON project_members(template_id);
ALTER TABLE join_applications ADD COLUMN source TEXT NOT NULL DEFAULT 'user_request'
	CHECK (source IN ('user_request', 'project_admin'));
ALTER TABLE join_applications ADD COLUMN project_id TEXT REFERENCES projects(id) ON DELETE SET NULL;
ALTER TABLE join_applications ADD COLUMN requested_by TEXT REFERENCES users(id) ON DELETE SET NULL;
)sql"},
    // Document control: the project document lists and their organisation templates, workflow
    // templates, document revisions, the mail-reference link and public links.
    Migration{4, R"sql(
CREATE TABLE document_list_entries (
	id TEXT PRIMARY KEY,
	kind TEXT NOT NULL CHECK (kind IN ('type', 'status', 'discipline')),
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	project_id TEXT REFERENCES projects(id) ON DELETE CASCADE,
	name TEXT NOT NULL,
	description TEXT,
	style TEXT NOT NULL DEFAULT 'default'
		CHECK (style IN ('default', 'secondary', 'destructive', 'warning', 'success', 'outline')),
	date_created TEXT NOT NULL
);
CREATE INDEX document_list_entries_by_place ON document_list_entries(organisation_id, project_id, kind);
CREATE TABLE document_list_activations (
	entry_id TEXT NOT NULL REFERENCES document_list_entries(id) ON DELETE CASCADE,
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	PRIMARY KEY (entry_id, project_id)
);
CREATE TABLE workflow_templates (
	id TEXT PRIMARY KEY,
	template_type TEXT NOT NULL,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	project_id TEXT REFERENCES projects(id) ON DELETE CASCADE,
	name TEXT NOT NULL,
	steps TEXT NOT NULL DEFAULT '[]',
	date_created TEXT NOT NULL
);
CREATE INDEX workflow_templates_by_place ON workflow_templates(organisation_id, template_type, project_id);
CREATE TABLE workflow_template_activations (
	template_id TEXT NOT NULL REFERENCES workflow_templates(id) ON DELETE CASCADE,
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	PRIMARY KEY (template_id, project_id)
);
CREATE TABLE documents (
	id TEXT PRIMARY KEY REFERENCES files(id) ON DELETE CASCADE,
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	owner_organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	registered INTEGER NOT NULL DEFAULT 0,
	registration_order INTEGER,
	document_number TEXT NOT NULL DEFAULT '',
	title TEXT NOT NULL DEFAULT '',
	revision TEXT NOT NULL DEFAULT '',
	revision_date TEXT,
	type_id TEXT REFERENCES document_list_entries(id) ON DELETE SET NULL,
	status_id TEXT REFERENCES document_list_entries(id) ON DELETE SET NULL,
	discipline_id TEXT REFERENCES document_list_entries(id) ON DELETE SET NULL,
	notes TEXT NOT NULL DEFAULT '',
	author_id TEXT REFERENCES users(id) ON DELETE SET NULL,
	author_organisation_id TEXT REFERENCES organisations(id) ON DELETE SET NULL,
	obsolete INTEGER NOT NULL DEFAULT 0,
	page_count INTEGER,
	date_created TEXT NOT NULL,
	date_modified TEXT NOT NULL
);
CREATE UNIQUE INDEX documents_registered_revision ON documents(project_id, document_number, revision)
	WHERE registered = 1;
CREATE INDEX documents_by_number ON documents(project_id, registered, document_number, registration_order);
CREATE TABLE mail_references (
	mail_item_id TEXT NOT NULL,
	document_id TEXT NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
	recipient_organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	mail_number TEXT NOT NULL,
	subject TEXT NOT NULL DEFAULT '',
	mail_type TEXT,
	sender_user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
	sender_organisation_id TEXT REFERENCES organisations(id) ON DELETE SET NULL,
	date_sent TEXT NOT NULL,
	PRIMARY KEY (mail_item_id, document_id, recipient_organisation_id)
);
CREATE INDEX mail_references_by_document ON mail_references(document_id, recipient_organisation_id);
CREATE TABLE document_public_links (
	token_hash TEXT PRIMARY KEY,
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	expires_at INTEGER NOT NULL,
	date_created TEXT NOT NULL
);
CREATE TABLE document_public_link_items (
	token_hash TEXT NOT NULL REFERENCES document_public_links(token_hash) ON DELETE CASCADE,
	document_id TEXT NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
	PRIMARY KEY (token_hash, document_id)
);
)sql"},
    // Distribution groups: named lists of a project's people. A member is a place on the project, so
    // leaving the project leaves every group of it.
    Migration{5, R"sql(
CREATE TABLE distribution_groups (
	id TEXT PRIMARY KEY,
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	name TEXT NOT NULL,
	description TEXT,
	created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	date_created TEXT NOT NULL
);
CREATE INDEX distribution_groups_by_project ON distribution_groups(project_id);
CREATE TABLE distribution_group_members (
	id TEXT PRIMARY KEY,
	group_id TEXT NOT NULL REFERENCES distribution_groups(id) ON DELETE CASCADE,
	project_id TEXT NOT NULL,
	organisation_user_id TEXT NOT NULL,
	date_created TEXT NOT NULL,
	UNIQUE (group_id, organisation_user_id),
	FOREIGN KEY (project_id, organisation_user_id) REFERENCES project_members(project_id, organisation_user_id)
		ON DELETE CASCADE
);
CREATE INDEX distribution_group_members_by_place ON distribution_group_members(project_id, organisation_user_id);
)sql"},
    // The organisation's document library (folders of versioned files, access grants to templates,
    // public links), views of public project links, and each project's site photos in albums. Every
    // file, thumbnail and display copy is a row of `files`, removed with its record.
    Migration{6, R"sql(
CREATE TABLE library_folders (
	id TEXT PRIMARY KEY,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	parent_id TEXT REFERENCES library_folders(id),
	name TEXT NOT NULL,
	description TEXT,
	path TEXT NOT NULL,
	created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	date_created TEXT NOT NULL,
	date_modified TEXT NOT NULL
);
CREATE INDEX library_folders_by_parent ON library_folders(organisation_id, parent_id);
CREATE TABLE library_documents (
	id TEXT PRIMARY KEY REFERENCES files(id),
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	folder_id TEXT REFERENCES library_folders(id),
	lineage_id TEXT NOT NULL,
	version INTEGER NOT NULL,
	is_active INTEGER NOT NULL,
	file_name TEXT NOT NULL,
	comments TEXT,
	thumbnail_file_id TEXT REFERENCES files(id),
	thumbnail_generated_at TEXT,
	last_accessed_at TEXT,
	uploaded_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	date_created TEXT NOT NULL,
	date_modified TEXT NOT NULL,
	UNIQUE (lineage_id, version)
);
CREATE INDEX library_documents_by_folder ON library_documents(organisation_id, folder_id, is_active);
CREATE TABLE library_grants (
	id TEXT PRIMARY KEY,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	folder_id TEXT REFERENCES library_folders(id) ON DELETE CASCADE,
	lineage_id TEXT,
	template_id TEXT NOT NULL REFERENCES permission_templates(id) ON DELETE CASCADE,
	levels TEXT NOT NULL,
	date_created TEXT NOT NULL,
	CHECK ((folder_id IS NULL) != (lineage_id IS NULL))
);
CREATE INDEX library_grants_by_folder ON library_grants(folder_id);
CREATE INDEX library_grants_by_lineage ON library_grants(lineage_id);
CREATE TABLE library_links (
	token_hash TEXT PRIMARY KEY,
	organisation_id TEXT NOT NULL REFERENCES organisations(id) ON DELETE CASCADE,
	created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	expires_at INTEGER NOT NULL,
	access_count INTEGER NOT NULL DEFAULT 0,
	date_created TEXT NOT NULL
);
CREATE TABLE library_link_items (
	token_hash TEXT NOT NULL REFERENCES library_links(token_hash) ON DELETE CASCADE,
	folder_id TEXT,
	lineage_id TEXT,
	CHECK ((folder_id IS NULL) != (lineage_id IS NULL))
);
CREATE INDEX library_link_items_by_link ON library_link_items(token_hash);
ALTER TABLE document_public_links ADD COLUMN access_count INTEGER NOT NULL DEFAULT 0;
CREATE TABLE photo_albums (
	id TEXT PRIMARY KEY,
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	parent_id TEXT REFERENCES photo_albums(id),
	name TEXT NOT NULL,
	description TEXT,
	path TEXT NOT NULL,
	created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	date_created TEXT NOT NULL,
	date_modified TEXT NOT NULL
);
CREATE INDEX photo_albums_by_parent ON photo_albums(project_id, parent_id);
CREATE TABLE photos (
	id TEXT PRIMARY KEY REFERENCES files(id),
	project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
	album_id TEXT REFERENCES photo_albums(id),
	file_name TEXT NOT NULL,
	date_taken TEXT,
	latitude REAL,
	longitude REAL,
	exif TEXT NOT NULL DEFAULT '{}',
	description TEXT,
	tags TEXT NOT NULL DEFAULT '[]',
	thumbnail_file_id TEXT REFERENCES files(id),
	display_file_id TEXT REFERENCES files(id),
	uploaded_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	date_created TEXT NOT NULL,
	date_modified TEXT NOT NULL
);
CREATE INDEX photos_by_album ON photos(project_id, album_id);
)sql"},
    // Mark-up on documents: each annotation keeps its geometry as the JSON object the viewer draws.
    Migration{7, R"sql(
CREATE TABLE document_annotations (
	id TEXT PRIMARY KEY,
	document_id TEXT NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
	page_number INTEGER NOT NULL,
	annotation_type TEXT NOT NULL,
	content TEXT,
	color TEXT NOT NULL,
	opacity INTEGER NOT NULL,
	annotation_data TEXT NOT NULL,
	created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
	date_created TEXT NOT NULL,
	date_modified TEXT NOT NULL
);
CREATE INDEX document_annotations_by_document ON document_annotations(document_id, page_number);
)sql"},
    // Settings: the main office's name and second line, the project's details and time zone, the
    // user's preferences, and one-time codes for changing an account's e-mail or password.
    Migration{8, R"sql(
ALTER TABLE organisations ADD COLUMN office_name TEXT;
ALTER TABLE organisations ADD COLUMN street_address2 TEXT;
ALTER TABLE projects ADD COLUMN street_address2 TEXT;
ALTER TABLE projects ADD COLUMN time_zone TEXT;
ALTER TABLE projects ADD COLUMN project_value TEXT;
ALTER TABLE projects ADD COLUMN project_currency TEXT NOT NULL DEFAULT 'AUD';
ALTER TABLE projects ADD COLUMN project_stage TEXT;
ALTER TABLE projects ADD COLUMN project_category TEXT;
ALTER TABLE projects ADD COLUMN project_owner TEXT;
ALTER TABLE projects ADD COLUMN project_manager_id TEXT REFERENCES organisation_users(id) ON DELETE SET NULL;
ALTER TABLE users ADD COLUMN language TEXT NOT NULL DEFAULT 'en';
ALTER TABLE users ADD COLUMN transactional_emails INTEGER NOT NULL DEFAULT 1;
ALTER TABLE users ADD COLUMN security_emails INTEGER NOT NULL DEFAULT 1;
ALTER TABLE users ADD COLUMN marketing_emails INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN newsletter_emails INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN product_updates INTEGER NOT NULL DEFAULT 0;
CREATE TABLE account_codes (
	user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
	purpose TEXT NOT NULL CHECK (purpose IN ('change_email', 'change_password')),
	code_hash TEXT NOT NULL,
	new_email TEXT,
	expires_at INTEGER NOT NULL,
	attempts INTEGER NOT NULL DEFAULT 0,
	PRIMARY KEY (user_id, purpose)
);
)sql"},
};

}  // namespace

// Answers the schema version after the run: the last step applied, or the recorded version when
// nothing was pending. A database at version 3 runs steps 4 through 8 and answers 8; an empty one
// runs 1 through 8. One recorded above the highest step runs nothing and answers its own number. A
// failing step throws, and the steps before it stay committed.
int migrate(Connection& connection) {
  // IF NOT EXISTS makes this a no-op on every start after the first.
  connection.exec(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL)");
  // COALESCE turns the NULL that MAX gives on an empty table into 0, so a new database applies
  // every step from 1.
  const int current = static_cast<int>(connection.integer("SELECT COALESCE(MAX(version), 0) FROM schema_migrations"));
  // Starts at the recorded version so the answer is right when no step runs.
  int version = current;
  // Steps are applied in array order, so that order and the version numbers must agree.
  for (const auto& migration : kMigrations) {
    // Skips by number alone: with current at 5, steps 1 to 5 are passed over and 6, 7 and 8 run. A
    // recorded number is trusted without checking the live schema against it.
    if (migration.version <= current) continue;
    // One transaction per step, so the script and its schema_migrations row commit together. A
    // step is never recorded without its changes, or applied without its record. SQLite rolls back
    // schema changes too, so a failed step leaves no half-built tables.
    Transaction transaction(connection);
    // A failure throws out of the loop, and the Transaction destructor rolls back this step.
    // Foreign keys in the scripts are enforced on each connection: CASCADE removes dependants and
    // SET NULL clears the reference. A reference with no ON DELETE clause, such as photos.id to
    // files or library_folders.parent_id, makes deleting the referenced row fail while it is still
    // referenced. A table may reference one created later in the same script, as users does
    // organisations.
    connection.exec(migration.sql);
    // datetime('now') stores the time the step ran as UTC text.
    connection.run("INSERT INTO schema_migrations (version, applied_at) VALUES (?, datetime('now'))",
                   migration.version);
    // Committed before the next step begins, so later steps build on this one's tables.
    transaction.commit();
    // Keeps the last step applied for the return value.
    version = migration.version;
  }
  return version;
}

}  // namespace quenby::store
