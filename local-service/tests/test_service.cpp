/*
 * Implements the test harness. TestService starts a real Service on a free loopback port, with a
 * new temporary data folder, the demo password, development endpoints on and a clock the test
 * moves. It runs the service on its own thread and waits until it answers, and its destructor
 * stops the service and deletes the folder. TestClient sends requests with the stored session
 * cookie, records the status, headers and raw body, parses the body leniently as JSON, and updates
 * the cookie from each Set-Cookie it sees. RawConnection uses POSIX sockets for requests a library
 * would not send, and status_of reads the status code from such an answer.
 */
#include "test_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <regex>

#include "core/crypto.h"

namespace quenby::testing {

// The clock starts at a fixed millisecond count and only moves when advance is called; it is
// atomic because service threads read it while the test changes it.
TestService::TestService(const std::function<void(ServiceConfig&)>& adjust) : now_(1'800'000'000'000) {
  crypto::initialise();
  // A random id gives each instance its own data folder, so tests never share stored data.
  folder_ = std::filesystem::temp_directory_path() / ("quenby-service-test-" + crypto::random_id());
  ServiceConfig config;
  config.data_folder = folder_;
  config.dev_endpoints = true;
  config.demo_password = kDemoPassword;
  config.threads = 4;
  // adjust runs after the defaults are set, so it can override them, as the tests do for
  // dev_endpoints and web_folder.
  if (adjust) adjust(config);
  service_ = std::make_unique<Service>(config, [this] { return now_.load(); });
  // Port 0 lets the system choose a free port; public_url can only be set after that, once the
  // port is known.
  port_ = service_->bind(0);
  service_->context().config.public_url = "http://127.0.0.1:" + std::to_string(port_);
  // run blocks, so it gets its own thread.
  thread_ = std::thread([this] { service_->run(); });
  httplib::Client probe("127.0.0.1", port_);
  // This polls for up to 200 tries of 10 ms each, about two seconds. Any HTTP answer, even a 401,
  // counts as ready, and if none comes the constructor returns anyway and later requests fail.
  for (int attempt = 0; attempt < 200 && !probe.Get("/api/layout"); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TestService::~TestService() {
  // stop comes first so that run can return before join waits for the thread.
  service_->stop();
  thread_.join();
  // The service is destroyed before its folder is removed.
  service_.reset();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

TestClient::TestClient(const TestService& service) : client_("127.0.0.1", service.port()) {
  // A read timeout of 10 seconds keeps a stuck answer from hanging the test.
  client_.set_read_timeout(10, 0);
}

std::string TestClient::Answer::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string{} : found->second;
}

TestClient::Answer TestClient::read(const httplib::Result& result) {
  Answer answer;
  // A transport failure is recorded as a non-fatal failure, and the empty Answer (status 0) lets
  // the test go on to its own checks.
  if (!result) {
    ADD_FAILURE() << "request failed: " << httplib::to_string(result.error());
    return answer;
  }
  answer.status = result->status;
  answer.raw = result->body;
  answer.headers = result->headers;
  // With exceptions off, a body that is not JSON, such as HTML or an injected malformed answer,
  // becomes a discarded value instead of throwing.
  answer.body = json::parse(result->body, nullptr, false);
  const auto set_cookie = result->get_header_value("Set-Cookie");
  if (!set_cookie.empty()) {
    // This keeps only the first "name=value" before the first ';', so "session=abc; Path=/"
    // becomes "session=abc". An empty value clears the stored cookie, which works like signing
    // out. Only the first Set-Cookie header is read.
    const auto pair = set_cookie.substr(0, set_cookie.find(';'));
    cookie = pair.substr(pair.find('=') + 1).empty() ? std::string{} : pair;
  }
  return answer;
}

TestClient::Answer TestClient::get(const std::string& path) {
  httplib::Headers headers;
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  return read(client_.Get(path, headers));
}

TestClient::Answer TestClient::post(const std::string& path, const json& body) {
  return send("POST", path, body.dump());
}

TestClient::Answer TestClient::send(const std::string& method, const std::string& path, const std::string& body,
                                    const std::string& content_type) {
  httplib::Headers headers;
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  if (method == "POST") return read(client_.Post(path, headers, body, content_type));
  if (method == "PUT") return read(client_.Put(path, headers, body, content_type));
  if (method == "PATCH") return read(client_.Patch(path, headers, body, content_type));
  if (method == "DELETE") return read(client_.Delete(path, headers, body, content_type));
  // Any other method is sent as GET, and the body is ignored.
  return read(client_.Get(path, headers));
}

TestClient::Answer TestClient::upload(const std::string& path, const std::string& field, const std::string& file_name,
                                      const std::string& content_type, const std::string& bytes) {
  httplib::Headers headers;
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  const httplib::MultipartFormDataItems items{{field, bytes, file_name, content_type}};
  return read(client_.Post(path, headers, items));
}

void TestClient::sign_in(const std::string& email) {
  const auto answer = post("/api/auth/login", {{"email", email}, {"password", kDemoPassword}});
  // ASSERT here returns only from sign_in; the failure is recorded, but the calling test
  // continues.
  ASSERT_EQ(answer.status, 200) << answer.raw;
  ASSERT_FALSE(cookie.empty());
}

TestClient::Answer TestClient::provider_sign_in(const std::string& provider, const std::string& fields) {
  httplib::Headers headers;
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  // The provider page is loaded first for the cookie and the token that its form post needs.
  const auto page = client_.Get("/auth/" + provider, headers);
  if (!page) {
    ADD_FAILURE() << "the provider page did not load";
    return {};
  }
  const auto set_cookie = page->get_header_value("Set-Cookie");
  auto form_cookie = set_cookie.substr(0, set_cookie.find(';'));
  // The page's cookie goes first, followed by the session cookie when the client is already signed
  // in.
  if (!cookie.empty()) form_cookie += "; " + cookie;
  std::smatch token;
  // If no hex token is found, token[1] is empty and the form is posted with an empty csrf value.
  std::regex_search(page->body, token, std::regex(R"re(name="csrf" value="([0-9a-f]+)")re"));
  // The answer goes through read, so a session cookie set by the provider sign-in is kept.
  return read(client_.Post("/auth/" + provider, {{"Cookie", form_cookie}}, fields + "&csrf=" + token[1].str(),
                           "application/x-www-form-urlencoded"));
}

RawConnection::RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect records a failure, but the object is still built, and later sends on it fail.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "cannot connect";
}

RawConnection::~RawConnection() {
  ::close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
  // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, which
  // would end the test process. A partial send also counts as false.
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawConnection::receive(std::chrono::milliseconds wait) {
  std::string received;
  std::array<char, 4096> buffer{};
  for (;;) {
    pollfd entry{fd_, POLLIN, 0};
    // The wait applies to each gap between reads, not to the whole call, so data that keeps
    // arriving can extend the total time.
    if (::poll(&entry, 1, static_cast<int>(wait.count())) <= 0) return received;
    const auto count = ::recv(fd_, buffer.data(), buffer.size(), 0);
    // A return of 0 means the service closed the connection; a negative value is an error, and
    // either way the bytes gathered so far are returned.
    if (count <= 0) return received;
    received.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

bool RawConnection::closed_within(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::array<char, 4096> buffer{};
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd entry{fd_, POLLIN, 0};
    // This waits in 50 ms slices until the deadline, and any data that arrives is read and thrown
    // away; only a read of zero or an error counts as closed.
    if (::poll(&entry, 1, 50) > 0) {
      const auto count = ::recv(fd_, buffer.data(), buffer.size(), 0);
      if (count <= 0) return true;
    }
  }
  return false;
}

int status_of(const std::string& answer) {
  // The answer must start with "HTTP/1.1 " and have at least 12 characters, so bytes 9 to 11 are
  // the code; "HTTP/1.1 421 Misdirected" gives 421, and non-digits give 0 from atoi.
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.substr(9, 3).c_str());
}

}  // namespace quenby::testing
