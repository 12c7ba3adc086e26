#pragma once
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "context.h"

// What every operation shares: the JSON body rules, the failure shape {success:false, error}
// and the session check.
namespace quenby::http {

using json = nlohmann::json;

class HttpError : public std::runtime_error {
public:
	HttpError(int status, const std::string& message, json extra = json::object())
		: std::runtime_error(message), status(status), extra(std::move(extra)) {}
	int status;
	// Merged into the failure answer, e.g. {form: {errors: ...}}.
	json extra;
};

// A failed form: {success:false, error: first message, form:{errors:{field:[messages]}}}.
[[noreturn]] void fail_form(int status, const json& errors);

struct Session {
	std::string user_id;
	std::string token_hash;
};

class Call {
public:
	Call(const httplib::Request& request, httplib::Response& response, Context& context);

	const httplib::Request& request;
	httplib::Response& response;
	Context& ctx;

	// The JSON object body; 400 when it is missing, malformed or not an object.
	const json& body();
	std::string match(std::size_t index) const;
	std::string query(const std::string& key) const;
	bool has_query(const std::string& key) const;

	store::Connection& db();
	// 401 without a live session.
	const Session& session();
	const std::optional<Session>& optional_session();

	// Binary answers fill the response themselves and set this.
	bool responded = false;

private:
	std::optional<json> body_;
	std::optional<store::Lease> lease_;
	std::optional<std::optional<Session>> session_;
};

// Field readers: absent or null give nothing (optional) or 400 (required); a wrong type is 400.
std::string required_text(const json& body, const char* field);
std::optional<std::string> optional_text(const json& body, const char* field);
std::optional<bool> optional_bool(const json& body, const char* field);
std::optional<std::int64_t> optional_integer(const json& body, const char* field);
const json& required_array(const json& body, const char* field);

json ok(json fields = json::object());

class Router {
public:
	using Handler = std::function<json(Call&)>;
	Router(httplib::Server& server, Context& context) : server_(server), ctx_(context) {}

	void get(const std::string& pattern, Handler handler);
	void post(const std::string& pattern, Handler handler);
	void put(const std::string& pattern, Handler handler);
	void patch(const std::string& pattern, Handler handler);
	void del(const std::string& pattern, Handler handler);
	// For bodies too large to hold in memory; the handler reads the content itself.
	using StreamingHandler = std::function<json(Call&, const httplib::ContentReader&)>;
	void post_streaming(const std::string& pattern, StreamingHandler handler);
	void put_streaming(const std::string& pattern, StreamingHandler handler);

	Context& context() { return ctx_; }

private:
	httplib::Server::Handler wrap(Handler handler);
	httplib::Server::HandlerWithContentReader wrap_streaming(StreamingHandler handler);

	httplib::Server& server_;
	Context& ctx_;
};

// Runs `work`, turning failures into the service's failure answers; used by every route.
void answer(Call& call, const std::function<json()>& work);
void send_failure(httplib::Response& response, int status, const std::string& message, const json& extra = json::object());

}  // namespace quenby::http
