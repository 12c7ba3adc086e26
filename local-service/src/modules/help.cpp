// Support, feedback and referral messages from the user menu's help dialogs.
#include "core/crypto.h"
#include "core/time.h"
#include "core/validation.h"
#include "modules/modules.h"

namespace quenby::modules {

using http::Call;
using http::HttpError;
using http::json;

namespace {

constexpr std::size_t kMaxSubject = 300;
constexpr std::size_t kMaxMessage = 10000;

http::Router::Handler receive(std::string kind) {
	return [kind = std::move(kind)](Call& call) {
		const auto& body = call.body();
		const auto email = validation::trim(http::required_text(body, "email"));
		const auto subject = validation::trim(http::required_text(body, "subject"));
		const auto message = validation::trim(http::required_text(body, "message"));
		if (email.empty() || subject.empty() || message.empty())
			throw HttpError(400, "Email, subject and message are required");
		if (!validation::is_email(email)) throw HttpError(400, "Invalid email address");
		if (subject.size() > kMaxSubject || message.size() > kMaxMessage) throw HttpError(400, "Message is too long");
		const auto& session = call.optional_session();
		call.db().run(
			"INSERT INTO help_requests (id, kind, user_id, email, subject, message, date_created) "
			"VALUES (?, ?, ?, ?, ?, ?, ?)",
			crypto::random_id(), kind, session ? std::optional(session->user_id) : std::nullopt, email, subject, message,
			iso_timestamp(call.ctx.now()));
		return http::ok();
	};
}

}  // namespace

void register_help(http::Router& router) {
	router.post("/api/support", receive("support"));
	router.post("/api/feedback", receive("feedback"));
	router.post("/api/referandearn", receive("referral"));
}

}  // namespace quenby::modules
