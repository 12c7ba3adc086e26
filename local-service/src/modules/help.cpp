// Support, feedback and referral messages: kept, and mailed to the team through the outbox.
#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/modules.h"
#include "modules/records.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

http::Router::Handler help_request(std::string kind, std::string team_address) {
  // kind and team_address are moved into the handler, so each route keeps its own copies.
  return [kind = std::move(kind), team_address = std::move(team_address)](Call& call) {
    const auto& session = call.session();
    const auto& body = call.body();
    const auto subject = validation::trim(http::required_text(body, "subject"));
    const auto message = validation::trim(http::required_text(body, "message"));
    // Trimming happens first, so text made only of whitespace counts as missing.
    if (subject.empty() || message.empty()) throw HttpError(400, "Subject and message are required");
    // Byte lengths after trimming: up to 300 for the subject and 20000 for the message.
    if (subject.size() > 300 || message.size() > 20000) throw HttpError(400, "The message is too long");
    // Replies go to the account's own address, whatever the form carried.
    const auto email = user_record(call.db(), session.user_id)["email"].get<std::string>();
    // The request is recorded before it is mailed. The mail's subject is prefixed with "[kind] ".
    call.db().run(
        "INSERT INTO help_requests (id, kind, user_id, email, subject, message, date_created) VALUES (?, ?, ?, ?, ?, "
        "?, ?)",
        crypto::random_id(), kind, session.user_id, email, subject, message, iso_timestamp(call.ctx.now()));
    call.ctx.outbox.send({team_address, "[" + kind + "] " + subject, "From: " + email + "\n\n" + message},
                         call.ctx.now());
    return http::ok();
  };
}

}  // namespace

// All three routes need a signed-in caller, and each maps to its own kind and team address.
void register_help(http::Router& router) {
  router.post("/api/support", access::signed_in(), help_request("support", "support@quenby.test"));
  router.post("/api/feedback", access::signed_in(), help_request("feedback", "feedback@quenby.test"));
  router.post("/api/referandearn", access::signed_in(), help_request("referral", "referrals@quenby.test"));
}

}  // namespace quenby::modules
