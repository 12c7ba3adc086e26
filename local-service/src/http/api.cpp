#include "http/api.h"

#include <iostream>

#include "http/sessions.h"

namespace quenby::http {

void fail_form(int status, const json& errors) {
	std::string first = "Please check the form";
	for (const auto& [field, messages] : errors.items()) {
		if (messages.is_array() && !messages.empty()) {
			first = messages.front().get<std::string>();
			break;
		}
	}
	throw HttpError(status, first, json{{"form", {{"errors", errors}}}});
}

Call::Call(const httplib::Request& request, httplib::Response& response, Context& context)
	: request(request), response(response), ctx(context) {}

const json& Call::body() {
	if (!body_) {
		auto parsed = json::parse(request.body, nullptr, false);
		if (parsed.is_discarded()) throw HttpError(400, "The request body is not valid JSON");
		if (!parsed.is_object()) throw HttpError(400, "The request body must be a JSON object");
		body_ = std::move(parsed);
	}
	return *body_;
}

std::string Call::match(std::size_t index) const {
	return index < request.matches.size() ? request.matches[index].str() : std::string{};
}

std::string Call::query(const std::string& key) const { return request.get_param_value(key); }

bool Call::has_query(const std::string& key) const { return request.has_param(key); }

store::Connection& Call::db() {
	if (!lease_) lease_.emplace(ctx.db.lease());
	return **lease_;
}

const std::optional<Session>& Call::optional_session() {
	if (!session_) session_ = find_session(db(), ctx.now(), request);
	return *session_;
}

const Session& Call::session() {
	const auto& found = optional_session();
	if (!found) throw HttpError(401, "Not signed in");
	return *found;
}

namespace {
const json& field_of(const json& body, const char* field) {
	static const json null_value;
	const auto found = body.find(field);
	return found == body.end() ? null_value : *found;
}
}  // namespace

std::string required_text(const json& body, const char* field) {
	const auto& value = field_of(body, field);
	if (value.is_null()) throw HttpError(400, std::string(field) + " is required");
	if (!value.is_string()) throw HttpError(400, std::string(field) + " must be a text");
	return value.get<std::string>();
}

std::optional<std::string> optional_text(const json& body, const char* field) {
	const auto& value = field_of(body, field);
	if (value.is_null()) return std::nullopt;
	if (!value.is_string()) throw HttpError(400, std::string(field) + " must be a text");
	return value.get<std::string>();
}

std::optional<bool> optional_bool(const json& body, const char* field) {
	const auto& value = field_of(body, field);
	if (value.is_null()) return std::nullopt;
	if (!value.is_boolean()) throw HttpError(400, std::string(field) + " must be true or false");
	return value.get<bool>();
}

std::optional<std::int64_t> optional_integer(const json& body, const char* field) {
	const auto& value = field_of(body, field);
	if (value.is_null()) return std::nullopt;
	if (!value.is_number_integer()) throw HttpError(400, std::string(field) + " must be a whole number");
	return value.get<std::int64_t>();
}

const json& required_array(const json& body, const char* field) {
	const auto& value = field_of(body, field);
	if (value.is_null()) throw HttpError(400, std::string(field) + " is required");
	if (!value.is_array()) throw HttpError(400, std::string(field) + " must be a list");
	return value;
}

json ok(json fields) {
	fields["success"] = true;
	return fields;
}

void send_failure(httplib::Response& response, int status, const std::string& message, const json& extra) {
	json body{{"success", false}, {"error", message}};
	for (const auto& [key, value] : extra.items()) body[key] = value;
	response.status = status;
	response.set_content(body.dump(), "application/json");
}

void answer(Call& call, const std::function<json()>& work) {
	try {
		auto result = work();
		if (!call.responded) {
			call.response.status = 200;
			call.response.set_content(result.dump(), "application/json");
		}
	} catch (const HttpError& error) {
		send_failure(call.response, error.status, error.what(), error.extra);
	} catch (const json::exception& error) {
		send_failure(call.response, 400, "The request has a field of the wrong type");
	} catch (const std::exception& error) {
		std::cerr << "[local-service] " << call.request.method << ' ' << call.request.path << " failed: " << error.what()
				  << '\n';
		send_failure(call.response, 500, "Internal server error");
	}
}

httplib::Server::Handler Router::wrap(Handler handler) {
	// Routers are short-lived; the handlers keep only the context.
	return [&ctx = ctx_, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
		Call call(request, response, ctx);
		answer(call, [&] { return handler(call); });
	};
}

httplib::Server::HandlerWithContentReader Router::wrap_streaming(StreamingHandler handler) {
	return [&ctx = ctx_, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
			   const httplib::ContentReader& reader) {
		Call call(request, response, ctx);
		answer(call, [&] { return handler(call, reader); });
	};
}

void Router::get(const std::string& pattern, Handler handler) { server_.Get(pattern, wrap(std::move(handler))); }
void Router::post(const std::string& pattern, Handler handler) { server_.Post(pattern, wrap(std::move(handler))); }
void Router::put(const std::string& pattern, Handler handler) { server_.Put(pattern, wrap(std::move(handler))); }
void Router::patch(const std::string& pattern, Handler handler) { server_.Patch(pattern, wrap(std::move(handler))); }
void Router::del(const std::string& pattern, Handler handler) { server_.Delete(pattern, wrap(std::move(handler))); }
void Router::post_streaming(const std::string& pattern, StreamingHandler handler) {
	server_.Post(pattern, wrap_streaming(std::move(handler)));
}
void Router::put_streaming(const std::string& pattern, StreamingHandler handler) {
	server_.Put(pattern, wrap_streaming(std::move(handler)));
}

}  // namespace quenby::http
