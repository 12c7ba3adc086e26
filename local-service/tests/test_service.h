#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "service.h"

// A real service on a free loopback port with its own data folder and a clock the test moves.
namespace quenby::testing {

using json = nlohmann::json;

inline constexpr const char* kDemoPassword = "Demo-Password-1!";

class TestService {
 public:
  // `adjust` may change the configuration before the service starts.
  explicit TestService(const std::function<void(ServiceConfig&)>& adjust = {});
  ~TestService();
  void advance(std::int64_t milliseconds) { now_ += milliseconds; }
  Context& context() { return service_->context(); }
  int port() const { return port_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::atomic<std::int64_t> now_;
  std::unique_ptr<Service> service_;
  std::thread thread_;
  int port_ = 0;
};

// An HTTP client that keeps the session cookie like a browser would.
class TestClient {
 public:
  explicit TestClient(const TestService& service);

  struct Answer {
    int status = 0;
    json body;
    std::string raw;
    httplib::Headers headers;
    std::string header(const std::string& name) const;
  };

  Answer get(const std::string& path);
  Answer post(const std::string& path, const json& body);
  Answer send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& content_type = "application/json");
  Answer upload(const std::string& path, const std::string& field, const std::string& file_name,
                const std::string& content_type, const std::string& bytes);
  // Signs in with the demo password; fails the test when that does not work.
  void sign_in(const std::string& email);
  // Opens a stand-in provider page and posts its form with `fields` (URL-encoded), as a browser does.
  Answer provider_sign_in(const std::string& provider, const std::string& fields);
  std::string cookie;

 private:
  Answer read(const httplib::Result& result);
  httplib::Client client_;
};

// A bare connection, for requests an HTTP client library would not send.
class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  // False once the service has closed the connection.
  bool send(const std::string& bytes);
  // What arrives until the service closes the connection or `wait` passes without a byte.
  std::string receive(std::chrono::milliseconds wait = std::chrono::milliseconds(3000));
  // Whether the service has closed the connection (read end of file) within `wait`.
  bool closed_within(std::chrono::milliseconds wait);

 private:
  int fd_ = -1;
};

// The status code of a raw answer ("HTTP/1.1 421 ..."), or 0.
int status_of(const std::string& answer);

}  // namespace quenby::testing
