/*
 * Runs the HTTP client against a real httplib server, bound to a free loopback port and listening
 * on its own thread, with a cookie jar kept in a per-test folder. A request goes through several
 * calls in turn. fetch checks and registers it and returns a request id. writeBody optionally
 * hands over a streamed upload. send performs the request and returns the head and a body id.
 * readBody is then called until a chunk's last byte is the end flag. Some handlers block on the
 * fixture's shared mutex and condition variable until a test or TearDown sets released_, which
 * holds a transfer mid-flight.
 */
#include "http/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "http/cookie_jar.h"
#include "ipc/command_error.h"

namespace quenby {
namespace {

// Every call passes this window label. Ids are tied to the label that made them, and the window-2
// checks show another label being refused.
constexpr const char* kWindow = "main";

// A loopback server on a free port standing in for the service.
class HttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/login", [](const httplib::Request&, httplib::Response& response) {
      // The cookie is HttpOnly, yet the client is expected to keep it in the jar and send it back
      // on later requests.
      response.set_header("Set-Cookie", "session=s3cret; Path=/; HttpOnly");
      response.set_content("{}", "application/json");
    });
    server_.Get("/echo-cookie", [](const httplib::Request& request, httplib::Response& response) {
      // Echoes the Cookie header, so tests see what the jar sent. The echo is empty when no cookie
      // was sent.
      response.set_content(request.get_header_value("Cookie"), "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.body, "application/octet-stream");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& response) {
      // The body is 40 MiB, larger than one read batch, so it must arrive over several reads.
      response.set_content(std::string(kBig, 'b'), "application/octet-stream");
    });
    server_.Get("/hop",
                [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/echo-cookie"); });
    server_.Get("/away", [](const httplib::Request&, httplib::Response& response) {
      // A redirect to another host, outside the client's scope.
      response.set_redirect("https://evil.example/");
    });
    // A redirect with two Location headers, and a 300 (not a redirect the client follows) out of scope.
    server_.Get("/two-locations", [](const httplib::Request&, httplib::Response& response) {
      response.status = 302;
      // The headers form a multimap, so emplace adds a second Location instead of replacing the
      // first.
      response.headers.emplace("Location", "/echo-cookie");
      response.headers.emplace("Location", "https://evil.example/");
    });
    server_.Get("/choices", [](const httplib::Request&, httplib::Response& response) {
      // The client does not follow a 300, so this Location is never used.
      response.status = 300;
      response.set_header("Location", "https://evil.example/");
    });
    // The head at once, the body only once the test lets it.
    server_.Get("/slow-body", [this](const httplib::Request&, httplib::Response& response) {
      // The head is sent before this provider runs. The provider then blocks until released, so
      // the body stays pending after send has returned.
      response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        std::unique_lock lock(stallMutex_);
        stallChanged_.wait(lock, [&] { return released_; });
        sink.write("late", 4);
        sink.done();
        return true;
      });
    });
    // A 204 carries no body. The read should still end with a chunk holding only the flag.
    server_.Get("/no-content", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    // Answers only once the test lets it.
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(stallMutex_);
      // stalled_ tells the test that the request has reached the server, and released_ lets the
      // handler answer.
      stalled_ = true;
      stallChanged_.notify_all();
      stallChanged_.wait(lock, [&] { return released_; });
      response.set_content("late", "text/plain");
    });
    // bind_to_any_port picks a free port, so concurrent runs don't collide.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    origin_ = "http://127.0.0.1:" + std::to_string(port_);
    folder_ = std::filesystem::temp_directory_path() / ("quenby-http-" + std::to_string(::getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    jar_ = std::make_shared<CookieJar>(folder_ / ".cookies");
    // The scope pairs the loopback origin with a web domain. false stands where the app passes its
    // development flag.
    client_ = std::make_unique<HttpClient>(UrlScope(origin_, "quenby.com"), jar_, false);
  }
  void TearDown() override {
    {
      std::lock_guard lock(stallMutex_);
      // Blocked handlers are released first, so none is left waiting when the server stops and its
      // thread is joined.
      released_ = true;
      stallChanged_.notify_all();
    }
    // The client is destroyed while the server still runs, ending its transfers first.
    client_.reset();
    server_.stop();
    thread_.join();
    std::filesystem::remove_all(folder_);
  }

  // The whole body, read the way the page reads it: chunks until the end flag.
  std::string readAll(uint32_t bodyId, size_t* reads = nullptr) {
    std::string out;
    for (size_t count = 1;; ++count) {
      // Each chunk carries one extra trailing byte. A value of 1 marks the last chunk, and any
      // other value means more chunks follow.
      std::string chunk = client_->readBody(bodyId, kWindow).bytes();
      EXPECT_FALSE(chunk.empty());
      // A chunk holds at most kReadBatch payload bytes plus the flag byte.
      EXPECT_LE(chunk.size(), HttpClient::kReadBatch + 1);
      bool done = chunk.back() == 1;
      // The flag byte is stripped and only the payload is appended.
      out.append(chunk, 0, chunk.size() - 1);
      if (done) {
        if (reads) *reads = count;
        return out;
      }
    }
  }

  FetchRequest get(const std::string& path) {
    FetchRequest request;
    request.url = origin_ + path;
    return request;
  }

  static constexpr size_t kBig = 40 * 1024 * 1024;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::string origin_;
  std::filesystem::path folder_;
  std::shared_ptr<CookieJar> jar_;
  std::unique_ptr<HttpClient> client_;
  std::mutex stallMutex_;
  std::condition_variable stallChanged_;
  bool stalled_ = false, released_ = false;
};

TEST_F(HttpClientTest, CarriesTheJarCookieAndSavesTheJar) {
  auto [login, loginBody] = client_->send(client_->fetch(get("/login"), kWindow), kWindow);
  EXPECT_EQ(login.status, 200);
  readAll(loginBody);
  auto [echo, echoBody] = client_->send(client_->fetch(get("/echo-cookie"), kWindow), kWindow);
  // The cookie set by /login comes back from the jar on the next request.
  EXPECT_EQ(readAll(echoBody), "session=s3cret");
  // Storing the cookie also saved the jar file in the per-test folder.
  EXPECT_TRUE(std::filesystem::exists(folder_ / ".cookies"));

  // After the session cookies are forgotten, the next request carries no Cookie header, so the
  // echo is empty.
  client_->forgetSessionCookies();
  auto [after, afterBody] = client_->send(client_->fetch(get("/echo-cookie"), kWindow), kWindow);
  EXPECT_EQ(readAll(afterBody), "");
}

TEST_F(HttpClientTest, StreamsLargeBodiesInBoundedChunksAndSendsRawBytes) {
  auto [head, bodyId] = client_->send(client_->fetch(get("/big"), kWindow), kWindow);
  EXPECT_EQ(head.status, 200);
  size_t reads = 0;
  EXPECT_EQ(readAll(bodyId, &reads).size(), kBig);
  EXPECT_GT(reads, 1u) << "a body larger than the buffer bound arrives in several chunks";

  FetchRequest post = get("/echo");
  // A lower-case method name is accepted.
  post.method = "post";
  // The length is given explicitly so the leading zero byte does not cut the string. The 11 bytes
  // are four raw bytes followed by the seven characters of " binary".
  post.body = std::string("\0\x01\x02\xff binary", 11);
  post.headers = {{"Content-Type", "application/octet-stream"}};
  auto [echo, echoBody] = client_->send(client_->fetch(post, kWindow), kWindow);
  EXPECT_EQ(readAll(echoBody), post.body);
}

TEST_F(HttpClientTest, StreamsARequestBodyHandedOverInPieces) {
  // Larger than the upload bound, so the writer has to wait for curl to take pieces.
  std::string body;
  // The body is twice the upload buffer limit plus 5 bytes, filled with the repeating pattern i*7
  // mod 256. A lost or reordered piece then shows in the echo.
  for (size_t i = 0; body.size() < HttpClient::kUploadBufferLimit * 2 + 5; ++i)
    body.push_back(static_cast<char>(i * 7 % 256));
  FetchRequest post = get("/echo");
  post.method = "POST";
  // streamedBodyLength announces the upload's size. The bytes follow through writeBody between
  // fetch and send.
  post.streamedBodyLength = body.size();
  uint32_t requestId = client_->fetch(post, kWindow);
  // Pieces of 3 MiB + 1 don't divide the body evenly, so the last piece is short.
  const size_t piece = 3 * 1024 * 1024 + 1;
  for (size_t offset = 0; offset < body.size(); offset += piece)
    client_->writeBody(requestId, kWindow, body.substr(offset, piece));
  // Once the announced length has been written, even one more byte is refused.
  EXPECT_THROW(client_->writeBody(requestId, kWindow, "x"), CommandArgumentError) << "more than announced";
  auto [head, bodyId] = client_->send(requestId, kWindow);
  EXPECT_EQ(head.status, 200);
  // EXPECT_TRUE is used instead of EXPECT_EQ, so a failure does not print two multi-megabyte
  // strings.
  EXPECT_TRUE(readAll(bodyId) == body) << "the echo differs from the body sent";
}

TEST_F(HttpClientTest, AStreamedBodyFailsCleanly) {
  FetchRequest refused = get("/echo");
  refused.method = "GET";
  refused.streamedBodyLength = 10;
  // A streamed body on a GET is refused at fetch, before any transfer starts.
  EXPECT_THROW(client_->fetch(refused, kWindow), CommandArgumentError) << "GET sends no body";

  FetchRequest post = get("/echo");
  post.method = "POST";
  post.streamedBodyLength = 10;
  uint32_t cancelledId = client_->fetch(post, kWindow);
  client_->writeBody(cancelledId, kWindow, "12345");
  client_->cancel(cancelledId, kWindow);
  // A cancelled id is forgotten, so the next write to it throws.
  EXPECT_THROW(client_->writeBody(cancelledId, kWindow, "67890"), std::runtime_error);

  // The server is stopped before the fetch, so the upload can never be delivered.
  server_.stop();
  post.streamedBodyLength = 1000;
  uint32_t unreachableId = client_->fetch(post, kWindow);
  // Once the transfer has failed, the writer hears so instead of handing over bytes nobody sends.
  for (int i = 0; i < 500; ++i) {
    try {
      client_->writeBody(unreachableId, kWindow, "1");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } catch (const std::runtime_error&) {
      // Once a write has reported the failure, send on the same id fails too.
      EXPECT_THROW(client_->send(unreachableId, kWindow), std::runtime_error);
      return;
    }
  }
  FAIL() << "every write was taken although the service cannot be reached";
}

TEST_F(HttpClientTest, FollowsRedirectsInsideTheScopeOnly) {
  auto [head, bodyId] = client_->send(client_->fetch(get("/hop"), kWindow), kWindow);
  EXPECT_EQ(head.status, 200);
  // head.url reports the address reached after the redirect, not the one requested.
  EXPECT_EQ(head.url, origin_ + "/echo-cookie");
  readAll(bodyId);

  try {
    client_->send(client_->fetch(get("/away"), kWindow), kWindow);
    FAIL() << "followed a redirect out of scope";
  } catch (const std::runtime_error& error) {
    // An out-of-scope redirect fails the send with a message containing "not allowed".
    EXPECT_NE(std::string(error.what()).find("not allowed"), std::string::npos) << error.what();
  }

  // Two Location headers: refused, whichever curl would take. A 300 is answered, not followed.
  EXPECT_THROW(client_->send(client_->fetch(get("/two-locations"), kWindow), kWindow), std::runtime_error);
  auto [choices, choicesBody] = client_->send(client_->fetch(get("/choices"), kWindow), kWindow);
  EXPECT_EQ(choices.status, 300);
  // The 300 is not followed, so the reported url stays the requested one.
  EXPECT_EQ(choices.url, origin_ + "/choices");
  readAll(choicesBody);

  FetchRequest manual = get("/away");
  // With redirections set to zero, the out-of-scope 302 comes back as the answer instead of
  // failing the send.
  manual.maxRedirections = 0;
  auto [redirect, redirectBody] = client_->send(client_->fetch(manual, kWindow), kWindow);
  EXPECT_EQ(redirect.status, 302);
  readAll(redirectBody);
}

TEST_F(HttpClientTest, RefusesBadRequestsBeforeSendingAnything) {
  FetchRequest outside;
  outside.url = "https://evil.example/";
  // An address outside the scope is refused at fetch.
  EXPECT_THROW(client_->fetch(outside, kWindow), CommandArgumentError);
  FetchRequest injected = get("/echo-cookie");
  // A CR LF pair inside a header value is refused.
  injected.headers = {{"X-Test", "a\r\nSet-Cookie: x=y"}};
  EXPECT_THROW(client_->fetch(injected, kWindow), CommandArgumentError);
  FetchRequest badMethod = get("/echo-cookie");
  // A method containing a space is refused.
  badMethod.method = "GET /x";
  EXPECT_THROW(client_->fetch(badMethod, kWindow), CommandArgumentError);
  FetchRequest danger = get("/echo-cookie");
  // Asking to accept invalid certificates is refused outright.
  danger.acceptInvalidCerts = true;
  EXPECT_THROW(client_->fetch(danger, kWindow), CommandArgumentError);
  // Headers that pick the host, the jar's cookies or the framing are the client's own.
  for (const char* name : {"Host", "cookie", "Connection", "Content-Length", "Transfer-Encoding", "TE", "Upgrade",
                           "Proxy-Authorization"}) {
    FetchRequest chosen = get("/echo-cookie");
    chosen.headers = {{name, "x"}};
    EXPECT_THROW(client_->fetch(chosen, kWindow), CommandArgumentError) << name;
  }
}

TEST_F(HttpClientTest, ThePageNeverSeesSetCookie) {
  auto [login, loginBody] = client_->send(client_->fetch(get("/login"), kWindow), kWindow);
  readAll(loginBody);
  // Set-Cookie is stripped from the headers handed back, while the jar keeps the cookie.
  for (const auto& [name, value] : login.headers) EXPECT_NE(name, "Set-Cookie") << value;
  auto [echo, echoBody] = client_->send(client_->fetch(get("/echo-cookie"), kWindow), kWindow);
  EXPECT_EQ(readAll(echoBody), "session=s3cret") << "the jar still keeps it";
}

TEST_F(HttpClientTest, RequestsAndBodiesAnswerOnlyTheWindowThatMadeThem) {
  // /slow-body sends its head at once but holds back its body, which keeps a read of it waiting.
  uint32_t requestId = client_->fetch(get("/slow-body"), kWindow);
  EXPECT_THROW(client_->send(requestId, "window-2"), CommandArgumentError);
  EXPECT_THROW(client_->cancel(requestId, "window-2"), CommandArgumentError);
  auto [head, bodyId] = client_->send(requestId, kWindow);
  EXPECT_THROW(client_->readBodyNow(bodyId, "window-2"), CommandArgumentError);
  EXPECT_THROW(client_->cancelBody(bodyId, "window-2"), CommandArgumentError);

  // While one read waits for the body, a second read of it is refused.
  std::string first;
  // This read blocks until the test releases the body.
  std::thread reader([&] { first = client_->readBody(bodyId, kWindow).bytes(); });
  bool refused = false;
  // Polls up to 5000 times, 1 ms apart. A readBodyNow on the same body must fail with a "being
  // read" message while the reader waits.
  for (int attempt = 0; attempt < 5000 && !refused; ++attempt) {
    try {
      client_->readBodyNow(bodyId, kWindow);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } catch (const CommandArgumentError& error) {
      refused = std::string(error.what()).find("being read") != std::string::npos;
    }
  }
  {
    // Releasing the body lets the blocked reader finish, so it can be joined before the checks.
    std::lock_guard lock(stallMutex_);
    released_ = true;
    stallChanged_.notify_all();
  }
  reader.join();
  EXPECT_TRUE(refused);
  // The first chunk starts with the late payload, followed by its flag byte.
  EXPECT_EQ(first.substr(0, 4), "late");
}

TEST_F(HttpClientTest, CancellingEndsTransfersAndForgetsTheirIds) {
  auto [head, bodyId] = client_->send(client_->fetch(get("/big"), kWindow), kWindow);
  // One chunk is read, then the body is cancelled while most of it is still unread.
  client_->readBody(bodyId, kWindow);
  client_->cancelBody(bodyId, kWindow);
  // A cancelled body id is forgotten, so a further read throws.
  EXPECT_THROW(client_->readBody(bodyId, kWindow), std::runtime_error);

  uint32_t requestId = client_->fetch(get("/big"), kWindow);
  client_->cancel(requestId, kWindow);
  // A request cancelled before send cannot be sent afterwards.
  EXPECT_THROW(client_->send(requestId, kWindow), std::runtime_error);

  auto [empty, emptyBody] = client_->send(client_->fetch(get("/no-content"), kWindow), kWindow);
  EXPECT_EQ(empty.status, 204);
  // An empty body reads as a single chunk holding only the end flag 1.
  EXPECT_EQ(client_->readBody(emptyBody, kWindow).bytes(), std::string(1, '\1'));
}

TEST_F(HttpClientTest, ShutdownCancelsTransfersUnderWayAndRefusesNewOnes) {
  uint32_t requestId = client_->fetch(get("/stall"), kWindow);
  std::string error;
  std::thread sender([&] {
    try {
      client_->send(requestId, kWindow);
    } catch (const std::runtime_error& failure) {
      error = failure.what();
    }
  });
  {
    std::unique_lock lock(stallMutex_);
    // Waits until the handler is blocked, so the transfer is surely under way before shutdown.
    stallChanged_.wait(lock, [&] { return stalled_; });
  }
  client_->shutdown();  // returns with the transfer's thread joined, the service still silent
  sender.join();
  // The pending send fails with exactly this message.
  EXPECT_EQ(error, "Request cancelled");
  // After shutdown, fetch refuses every new request.
  EXPECT_THROW(client_->fetch(get("/login"), kWindow), std::runtime_error);
}

TEST_F(HttpClientTest, AnUnreachableServiceFailsTheSendWithAMessage) {
  // The server is stopped before the request, so the connection fails. Only a non-empty message is
  // required.
  server_.stop();
  try {
    client_->send(client_->fetch(get("/login"), kWindow), kWindow);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_FALSE(std::string(error.what()).empty());
  }
}

}  // namespace
}  // namespace quenby
