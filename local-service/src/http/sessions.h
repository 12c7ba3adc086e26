#pragma once
#include <httplib.h>

#include <optional>
#include <string>

#include "context.h"
#include "http/api.h"

// The session: a random token in an HttpOnly, SameSite=Lax cookie, stored only as its hash.
namespace quenby::http {

inline constexpr const char* kSessionCookie = "quenby_session";
inline constexpr std::int64_t kSessionLifetime = 30 * kDay;

std::optional<Session> find_session(store::Connection& db, std::int64_t now, const httplib::Request& request);
// Creates a session for the user and sets its cookie on the response.
void start_session(store::Connection& db, const Context& ctx, const std::string& user_id, httplib::Response& response);
void end_session(store::Connection& db, const Context& ctx, const httplib::Request& request,
                 httplib::Response& response);
// Ends every session of a user, e.g. after a password reset.
void end_all_sessions(store::Connection& db, const std::string& user_id);

std::string cookie_value(const httplib::Request& request, const std::string& name);

}  // namespace quenby::http
