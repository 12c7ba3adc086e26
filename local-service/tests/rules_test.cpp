/*
 * Tests access rules directly by calling access::admit against the seeded database, and tests the
 * router's checks when routes are registered. outcome turns a thrown http::HttpError into its
 * status, so a table of rules against callers can be compared cell by cell. The second test reads
 * the standing that admit returns on success. The third shows which rule and path combinations
 * throw std::logic_error when built or registered.
 */
#include <gtest/gtest.h>

#include "access/rules.h"
#include "http/api.h"
#include "test_service.h"

namespace quenby::testing {
namespace {

constexpr int kAllowed = 200;

// What a rule answers a caller: 200 when admitted, else the refusal's status.
int outcome(Context& context, const access::Rule& rule, const std::optional<std::string>& user,
            const access::Ids& ids) {
  try {
    // The lease is taken for this admit call alone. Only HttpError is turned into a status; any
    // other exception escapes and fails the test.
    access::admit(*context.db.lease(), rule, user, ids);
    return kAllowed;
  } catch (const http::HttpError& error) {
    return error.status;
  }
}

TEST(AccessRules, EachRuleAdmitsTheCallersItNames) {
  TestService service;
  // The demo callers: signed out, no organisation, a guest on Riverside from another organisation,
  // a member of the host organisation on Riverside, and the host organisation's owner.
  const std::array<std::optional<std::string>, 5> callers{std::nullopt, "noah", "grace", "liam", "ava"};
  // host names no project, so only organisation checks apply to it.
  const access::Ids host{"harbourline", std::nullopt};
  const access::Ids riverside{"harbourline", "riverside"};
  struct Case {
    const char* name;
    access::Rule rule;
    access::Ids ids;
    std::array<int, 5> expected;
  };
  // Reading one row: with a project key, the signed-out caller gets 401, the caller without an
  // organisation and the guest get 403, and the member and owner get 200.
  const Case cases[]{
      {"anyone", access::anyone(), {}, {200, 200, 200, 200, 200}},
      {"signed in", access::signed_in(), {}, {401, 200, 200, 200, 200}},
      {"in the organisation", access::in_organisation(), host, {401, 403, 200, 200, 200}},
      {"organisation member", access::organisation_member(), host, {401, 403, 403, 200, 200}},
      {"organisation member with a key",
       access::organisation_member("can_view_org_documents"),
       host,
       {401, 403, 403, 200, 200}},
      {"organisation admin", access::organisation_admin(), host, {401, 403, 403, 403, 200}},
      {"project member", access::project_member(), riverside, {401, 403, 200, 200, 200}},
      {"project member by the project alone",
       access::project_member(),
       {std::nullopt, "riverside"},
       {401, 403, 200, 200, 200}},
      {"project member with a key", access::project_member("can_view_contracts"), riverside, {401, 403, 403, 200, 200}},
      {"project settings", access::project_member("can_manage_project_settings"), riverside, {401, 403, 403, 403, 200}},
      {"another project", access::project_member(), {"harbourline", "kings-wharf"}, {401, 403, 403, 403, 200}},
      // Unknown places are 404 to the signed in, and tell the signed out nothing.
      {"unknown organisation", access::in_organisation(), {"nowhere", std::nullopt}, {401, 404, 404, 404, 404}},
      {"project of another organisation",
       access::project_member(),
       {"northgate", "riverside"},
       {401, 404, 404, 404, 404}},
  };
  // Each failure message names the case and the caller; a signed-out caller is shown through
  // value_or.
  for (const auto& [name, rule, ids, expected] : cases) {
    for (std::size_t i = 0; i < callers.size(); ++i)
      EXPECT_EQ(outcome(service.context(), rule, callers[i], ids), expected[i])
          << name << " for " << callers[i].value_or("a signed-out caller");
  }
}

TEST(AccessRules, AdmissionCarriesTheCallersStanding) {
  TestService service;
  auto db = service.context().db.lease();
  // A guest admitted to the host organisation gets an organisation standing whose member() is
  // false.
  const auto guest = access::admit(*db, access::in_organisation(), "grace", {"harbourline", std::nullopt});
  ASSERT_TRUE(guest.organisation);
  EXPECT_FALSE(guest.organisation->member());
  // Given only the project id, admit fills in the owning organisation and marks the caller as a
  // host member.
  const auto member = access::admit(*db, access::project_member(), "liam", {std::nullopt, "riverside"});
  ASSERT_TRUE(member.project);
  EXPECT_EQ(member.project->organisation_id, "harbourline");
  EXPECT_TRUE(member.project->host_member);
}

TEST(AccessRules, RoutesThatCannotBeCheckedAreRefusedAtRegistration) {
  httplib::Server server;
  TestService service;
  http::Router router(server, service.context());
  const auto handler = [](http::Call&) { return http::ok(); };
  // Keys are checked against their scope when the rule is built: an unknown key throws, and so
  // does a project key given to an organisation rule.
  EXPECT_THROW(access::project_member("can_manage_settings"), std::logic_error);
  EXPECT_THROW(access::organisation_member("can_manage_project_settings"), std::logic_error);
  // A project rule needs a :projectId segment, so :id is refused; a path that repeats a parameter
  // name is refused as well.
  EXPECT_THROW(router.get("/api/projects/:id/x", access::project_member(), handler), std::logic_error);
  EXPECT_THROW(router.get("/api/organisation/:organisationId/:organisationId", access::signed_in(), handler),
               std::logic_error);
  EXPECT_NO_THROW(router.get("/api/projects/:projectId/x", access::project_member(), handler));
  // from_body is accepted for a plain POST, but the same rule registered with post_streaming
  // throws.
  EXPECT_NO_THROW(router.post("/api/x", access::organisation_admin().from_body(), handler));
  EXPECT_THROW(router.post_streaming("/api/x", access::organisation_admin().from_body(),
                                     [](http::Call&, const httplib::ContentReader&) { return http::ok(); }),
               std::logic_error);
}

}  // namespace
}  // namespace quenby::testing
