#include <gtest/gtest.h>

#include <thread>

#include "test_service.h"

namespace quenby::testing {
namespace {

std::string request(const std::string& head, int port, const std::string& body = {}) {
  return head + "Host: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n" + body;
}

int status(int port, const std::string& text) {
  RawConnection connection(port);
  connection.send(text);
  return status_of(connection.receive());
}

TEST(Guard, AnswersOnlyAtItsOwnAddress) {
  TestService service([](ServiceConfig& config) { config.public_url = "https://quenby.example"; });
  service.context().config.public_url = "https://quenby.example";
  const auto port = std::to_string(service.port());
  struct Case {
    std::string host;
    int status;
  };
  for (const auto& [host, expected] : std::vector<Case>{{"127.0.0.1:" + port, 401},
                                                        {"localhost:" + port, 401},
                                                        {"[::1]:" + port, 401},
                                                        {"quenby.example", 401},
                                                        {"LOCALHOST:" + port, 401},
                                                        // A rebound name, the wrong port, another site.
                                                        {"attacker.example:" + port, 421},
                                                        {"127.0.0.1:1", 421},
                                                        {"127.0.0.1", 421},
                                                        {"quenby.example.attacker.example", 421}}) {
    EXPECT_EQ(status(service.port(), "GET /api/layout HTTP/1.1\r\nHost: " + host + "\r\n\r\n"), expected) << host;
  }
  EXPECT_EQ(status(service.port(), "GET /api/layout HTTP/1.0\r\n\r\n"), 421);
}

TEST(Guard, ChangesFromOtherOriginsAreRefused) {
  TestService service;
  const auto port = std::to_string(service.port());
  const std::string login = R"({"email":"ava@harbourline.test","password":"Demo-Password-1!"})";
  const auto post = [&](const std::string& extra, const std::string& type, const std::string& body) {
    return status(service.port(), "POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n" + extra +
                                      "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\n\r\n" + body);
  };
  // The desktop's requests come without an Origin; the browser build sends its own; the app's pages theirs.
  EXPECT_EQ(post("", "application/json", login), 200);
  EXPECT_EQ(post("Origin: http://127.0.0.1:" + port + "\r\n", "application/json", login), 200);
  EXPECT_EQ(post("Origin: http://localhost:" + port + "\r\n", "application/json", login), 200);
  EXPECT_EQ(post("Origin: quenby-app://localhost\r\n", "application/json", login), 200);
  // Another local port, another site, a sandboxed frame: login CSRF fails.
  EXPECT_EQ(post("Origin: http://127.0.0.1:9999\r\n", "application/json", login), 403);
  EXPECT_EQ(post("Origin: https://attacker.example\r\n", "application/json", login), 403);
  EXPECT_EQ(post("Origin: null\r\n", "application/json", login), 403);
  // Bodies a cross-site form can send without asking are not taken where JSON is expected.
  EXPECT_EQ(post("", "text/plain", login), 415);
  EXPECT_EQ(post("", "application/x-www-form-urlencoded", "email=ava%40harbourline.test"), 415);
  EXPECT_EQ(post("", "multipart/form-data; boundary=x", login), 415);
}

TEST(Guard, RefusesBodiesItCannotBoundBeforeReadingThem) {
  TestService service;
  const auto port = service.port();
  const std::string json_head = "POST /api/auth/login HTTP/1.1\r\nContent-Type: application/json\r\n";
  // A small gzip bomb would be inflated first; a chunked body has no length to check.
  EXPECT_EQ(
      status(port, request(json_head + "Content-Encoding: gzip\r\nContent-Length: 20\r\n", port, std::string(20, 'x'))),
      415);
  EXPECT_EQ(status(port, request(json_head + "Transfer-Encoding: chunked\r\n", port, "5\r\nhello\r\n0\r\n\r\n")), 411);
  EXPECT_EQ(status(port, request(json_head, port)), 411);
  EXPECT_EQ(status(port, request(json_head + "Content-Length: 1\r\nContent-Length: 2\r\n", port, "{}")), 400);
  // Over the 1 MiB of a JSON body: refused from the header, before a byte of the body is sent.
  EXPECT_EQ(status(port, request(json_head + "Content-Length: 1048577\r\n", port)), 413);
  EXPECT_EQ(status(port, request("GET /api/layout HTTP/1.1\r\nContent-Length: 5\r\n", port, "hello")), 400);
  // Uploads have their own limit, well above a JSON body's.
  EXPECT_EQ(status(port, request("POST /api/files/storage?key=documents%2Fa HTTP/1.1\r\nContent-Type: "
                                 "multipart/form-data; boundary=x\r\nContent-Length: 2000000\r\n",
                                 port)),
            401);

  std::string ranges = "bytes=0-0";
  for (int i = 1; i <= 16; ++i) ranges += "," + std::to_string(i * 2) + "-" + std::to_string(i * 2);
  EXPECT_EQ(status(port, request("GET /api/layout HTTP/1.1\r\nRange: " + ranges + "\r\n", port)), 416);
}

TEST(Guard, ARefusedBodyEndsTheConnection) {
  TestService service;
  RawConnection connection(service.port());
  // The unread body must not be taken for a second request.
  connection.send(request("POST /api/auth/login HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: 37\r\n",
                          service.port(), "GET /api/layout HTTP/1.1\r\nHost: x\r\n\r\n"));
  const auto answer = connection.receive();
  EXPECT_EQ(status_of(answer), 415);
  EXPECT_EQ(answer.find("HTTP/1.1", 5), std::string::npos);
}

TEST(SlowClients, AHeadTrickledInIsCutOffAtItsDeadline) {
  TestService service([](ServiceConfig& config) { config.head_deadline = std::chrono::milliseconds(400); });
  RawConnection connection(service.port());
  connection.send("GET /api/layout HTTP/1.1\r\n");
  // A header byte every 100 ms never finishes the head, and keeps each read within its timeout.
  bool closed = false;
  for (int i = 0; i < 40 && !closed; ++i) {
    closed = !connection.send("X") || connection.closed_within(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(closed);
}

TEST(SlowClients, AnIdleKeptAliveConnectionGivesItsWorkerToOneThatWaits) {
  TestService service([](ServiceConfig& config) { config.threads = 1; });
  RawConnection idle(service.port());
  idle.send(request("GET /api/layout HTTP/1.1\r\n", service.port()));
  ASSERT_EQ(status_of(idle.receive(std::chrono::milliseconds(500))), 401);
  // The only worker now waits on the idle connection; keep-alive would hold it for seconds.
  httplib::Client other("127.0.0.1", service.port());
  other.set_read_timeout(2, 0);
  const auto answer = other.Get("/api/layout");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 401);
}

}  // namespace
}  // namespace quenby::testing
