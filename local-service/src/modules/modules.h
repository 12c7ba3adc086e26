#pragma once
#include "http/api.h"

// Each area registers its own routes.
namespace quenby::modules {

void register_auth(http::Router& router);
void register_provider_pages(http::Router& router);
void register_layout(http::Router& router);
void register_organisations(http::Router& router);
void register_projects(http::Router& router);
void register_settings(http::Router& router);
void register_account(http::Router& router);
void register_files(http::Router& router);
void register_favourites(http::Router& router);
void register_search(http::Router& router);
void register_help(http::Router& router);
void register_dashboard(http::Router& router);
// Reclaims expired uploads, parts and temporary files; at start also every reservation, temporary
// file and unreferenced blob, since nothing is under way then.
void tidy(Context& ctx, bool starting);
void register_directory(http::Router& router);
void register_permissions(http::Router& router);
void register_organisation_directory(http::Router& router);
void register_distribution_groups(http::Router& router);
void register_documents(http::Router& router);
// The organisation's document library and its public links.
void register_library(http::Router& router);
// Each project's site photos in albums.
void register_photos(http::Router& router);
// The update manifest, the outbox and fault endpoints, and the front end with its fallback.
void register_site(http::Router& router);

}  // namespace quenby::modules
