#pragma once
#include <string>

#include "context.h"
#include "http/api.h"
#include "store/database.h"

// Pieces of sign-in shared by the password operations and the provider pages.
namespace quenby::modules {

inline constexpr std::int64_t kSigninTokenLifetime = 2 * kMinute;

// A one-time token for the desktop round trip: short-lived and good for one exchange.
std::string issue_signin_token(store::Connection& db, const Context& ctx, const std::string& user_id,
                               const std::string& return_to);
// Where a user goes after signing in: verification first, then onboarding, then `return_to`.
std::string landing_after_sign_in(store::Connection& db, const std::string& user_id, const std::string& return_to);
std::string url_encode(const std::string& text);
// Whether `password` is the account's, with a back-off per address: after the configured number of
// failed attempts each further one must wait (429 with Retry-After), doubling each time. Unknown and
// password-less accounts are refused in the same time as a wrong password.
bool password_accepted(http::Call& call, const std::string& email, const std::optional<std::string>& stored_hash,
                       const std::string& password);

}  // namespace quenby::modules
