/*
 * Tests the favourites, help-request and search endpoints against a real service, with each test
 * building its own TestService and signing in TestClients by email. The favourites tests show that
 * entries belong to the user who added them, and that names and addresses are checked before they
 * are stored. The help test reads the database through the context to see what each endpoint
 * stored. The search tests show that results depend on the project and the user's access, and that
 * short or wildcard-only queries return nothing.
 */
#include <gtest/gtest.h>

#include "test_service.h"

namespace quenby::testing {
namespace {

// Collects the "title" of each entry in list order, so a whole result section can be compared in
// one expectation; get<std::string> throws if a title is not a string.
std::vector<std::string> titles(const json& list) {
	std::vector<std::string> out;
	for (const auto& entry : list) out.push_back(entry["title"].get<std::string>());
	return out;
}

TEST(Favourites, AddListAndDeleteOnlyOwnAppPages) {
	TestService service;
	TestClient ava(service);
	ava.sign_in("ava@harbourline.test");
	// The name is sent with spaces around it and comes back trimmed, and a missing description
	// comes back as an empty string rather than null.
	const auto added = ava.post("/api/favorites", {{"name", " Register "}, {"url", "/harbourline/riverside/documents/register"}});
	ASSERT_EQ(added.status, 200);
	EXPECT_EQ(added.body["data"]["name"], "Register");
	EXPECT_EQ(added.body["data"]["description"], "");
	const auto id = added.body["data"]["id"].get<std::string>();

	TestClient liam(service);
	liam.sign_in("liam@harbourline.test");
	// Liam sees none of Ava's favourites, and deleting one by her id answers 404, the same as an
	// id that does not exist.
	EXPECT_TRUE(liam.get("/api/favorites").body["data"].empty());
	EXPECT_EQ(liam.send("DELETE", "/api/favorites?id=" + id, "").status, 404);

	// The lambda fetches the list again on every call, so before and after reflect what the server
	// holds at that moment.
	const auto count = [&] { return ava.get("/api/favorites").body["data"].size(); };
	const auto listed = ava.get("/api/favorites").body["data"];
	ASSERT_FALSE(listed.empty());
	EXPECT_EQ(listed.back()["url"], "/harbourline/riverside/documents/register");
	// The count is measured here rather than assumed to be 1, so the check still holds if Ava's
	// list already has other entries.
	const auto before = count();
	EXPECT_EQ(ava.send("DELETE", "/api/favorites?id=" + id, "").status, 200);
	EXPECT_EQ(count(), before - 1);
}

TEST(Favourites, RefusesMissingFieldsAndAddressesOutsideTheApp) {
	TestService service;
	TestClient client(service);
	// Before sign-in the list answers 401.
	EXPECT_EQ(client.get("/api/favorites").status, 401);
	client.sign_in("ava@harbourline.test");
	// Each address is refused: empty, absolute, protocol-relative, a script scheme, and a relative
	// path without a leading slash.
	for (const auto& url : {"", "https://example.com/", "//example.com/x", "javascript:alert(1)", "dashboard"}) {
		const auto answer = client.post("/api/favorites", {{"name", "x"}, {"url", url}});
		EXPECT_EQ(answer.status, 400) << url;
		EXPECT_EQ(answer.body["success"], false) << url;
	}
	// A name of only spaces is refused even with a valid in-app address, which matches the
	// trimming seen above.
	EXPECT_EQ(client.post("/api/favorites", {{"name", "  "}, {"url", "/dashboard"}}).status, 400);
}

TEST(Help, StoresEachKindAndRefusesBlankFields) {
	TestService service;
	TestClient client(service);
	client.sign_in("liam@harbourline.test");
	for (const auto* path : {"/api/support", "/api/feedback", "/api/referandearn"}) {
		const auto sent = client.post(path, {{"email", "liam@harbourline.test"}, {"subject", "Hello"}, {"message", "Text"}});
		EXPECT_EQ(sent.status, 200) << path;
		EXPECT_EQ(sent.body["success"], true) << path;
		// The subject is only spaces, so it counts as blank after trimming.
		const auto blank = client.post(path, {{"email", "liam@harbourline.test"}, {"subject", "   "}, {"message", "Text"}});
		EXPECT_EQ(blank.status, 400) << path;
		EXPECT_EQ(blank.body["success"], false) << path;
	}
	auto lease = service.context().db.lease();
	// Three distinct kinds shows that each of the three endpoints stores its requests under its
	// own kind.
	EXPECT_EQ(lease->integer("SELECT COUNT(DISTINCT kind) FROM help_requests"), 3);
}

TEST(Search, FindsWhatTheUserMaySeeInTheProject) {
	TestService service;
	TestClient liam(service);
	liam.sign_in("liam@harbourline.test");
	const auto found = liam.get("/api/search?q=balustrade&organisationId=harbourline&projectId=riverside");
	ASSERT_EQ(found.status, 200);
	// Mail hits link to the mail page, not to the single message.
	EXPECT_EQ(titles(found.body["results"]["mail"]), std::vector<std::string>{"RFI-012 Balcony balustrade fixing detail"});
	EXPECT_EQ(found.body["results"]["mail"][0]["url"], "/mail");

	const auto people = liam.get("/api/search?q=grace&organisationId=harbourline&projectId=riverside");
	// Inside a project, people results link to the project directory; the organisation-only search
	// further down links to "/directory".
	EXPECT_EQ(people.body["results"]["directory"][0]["url"], "/directory/people");

	TestClient grace(service);
	grace.sign_in("grace@northgate.test");
	const auto guest = grace.get("/api/search?q=progress&organisationId=harbourline&projectId=riverside");
	// Grace, from another organisation, can search Riverside but gets no contracts section, and
	// searching a project she is not in answers 403.
	EXPECT_FALSE(guest.body["results"].contains("contracts"));
	EXPECT_EQ(grace.get("/api/search?q=grace&organisationId=harbourline&projectId=kings-wharf").status, 403);
}

TEST(Search, ShortQueriesAndWildcardsFindNothing) {
	TestService service;
	TestClient client(service);
	// The 401 comes before any check of the query.
	EXPECT_EQ(client.get("/api/search?q=ab&organisationId=harbourline").status, 401);
	client.sign_in("ava@harbourline.test");
	EXPECT_TRUE(client.get("/api/search?q=a&organisationId=harbourline&projectId=riverside").body["results"].empty());
	// "%25%25" decodes to "%%", which would match everything as a LIKE wildcard; the empty result
	// shows it is not treated as one.
	EXPECT_TRUE(client.get("/api/search?q=%25%25&organisationId=harbourline&projectId=riverside").body["results"].empty());
	const auto organisation = client.get("/api/search?q=liam&organisationId=harbourline");
	EXPECT_EQ(organisation.body["results"]["directory"][0]["url"], "/directory");
}

}  // namespace
}  // namespace quenby::testing
