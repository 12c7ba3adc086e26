#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "context.h"
#include "store/database.h"

// Demo data for a fresh data folder: a host and a guest organisation, their people, projects
// with permission maps, and content for the screens.
namespace quenby::seed {

struct DemoAccount {
  std::string email;
  std::string name;
  std::string role;
};

// Fixed ids, so documentation and tests can name them.
inline constexpr const char* kHostOrganisation = "harbourline";
inline constexpr const char* kGuestOrganisation = "northgate";
inline constexpr const char* kDemoProject = "riverside";
inline constexpr const char* kSecondProject = "kings-wharf";

const std::vector<DemoAccount>& demo_accounts();
// Seeds only when the store has no users yet; answers whether it seeded.
bool seed_demo_if_empty(store::Connection& db, Context& ctx);
// The host organisation's wider portfolio for the dashboards; part of the demo seed.
void seed_portfolio(store::Connection& db, std::int64_t now_ms);
// The demo projects' people and companies beyond the demo accounts; part of the demo seed.
void seed_directory(store::Connection& db, const std::string& password_hash, std::int64_t now_ms);
// Document lists, templates, each project's register and temporary uploads.
void seed_documents(store::Connection& db, Context& ctx, std::int64_t now_ms);
// The host organisation's document library and each demo project's site photos.
void seed_library_and_photos(store::Connection& db, Context& ctx, std::int64_t now_ms);

}  // namespace quenby::seed
