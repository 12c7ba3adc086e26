#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/body_ring.h"
#include "http/url_scope.h"
#include "util/executor.h"

namespace quenby {

class CookieJar;
struct Transfer;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct FetchRequest {
  std::string method = "GET";
  std::string url;
  HeaderList headers;
  std::string body;
  // Set for a body that arrives later through writeBody, in pieces, this many bytes in all.
  std::optional<uint64_t> streamedBodyLength;
  std::optional<long> maxRedirections;  // nullopt: up to 10
  std::optional<long> connectTimeoutMs;
  std::string proxy;  // empty: none
  bool acceptInvalidCerts = false;
  bool acceptInvalidHostnames = false;
};

// One read of a response body: a region of the body's shared ring, valid until the next read of
// that body or its cancellation, or the body's last bytes copied out; after it the page gets one
// flag byte (1 = end of body).
struct BodyChunk {
  std::shared_ptr<BodyRing> ring;
  BodyRing::Region region;
  // The region's bytes followed by the flag byte, for readers without the shared file.
  std::string bytes() const;
};

struct ResponseHead {
  long status = 0;
  std::string statusText;
  std::string url;  // after redirects
  HeaderList headers;
};

// The HTTP client facility: fetch registers a request and starts it on the client's executor, send
// waits for the response head, readBody hands out what arrived so far. Bodies go into a shared
// ring of kBodyBufferLimit bytes that the page channel's web process reads directly; a reader
// that falls behind holds the transfer rather than growing memory. Each read hands out at most
// kReadBatch bytes. Every request goes through the one cookie jar.
// A large request body can be streamed the same way: fetch announces its length and writeBody
// hands it over piece by piece, waiting while the transfer has not taken the previous pieces.
// The blocking calls (writeBody, send, readBody) are meant for background threads.
// At most kMaxTransfers run at once; later ones wait for a thread (browsers hold back more).
class HttpClient {
 public:
  HttpClient(UrlScope scope, std::shared_ptr<CookieJar> jar, bool allowDanger);
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // Cancels every transfer and joins their threads; later fetches are refused. Blocked calls
  // (send, readBody, writeBody) return with an error, so their threads can be joined next.
  void shutdown();

  // Requests and bodies belong to the window that fetched them (`owner`, its label): another
  // window's calls on their ids are refused (CommandArgumentError), as is a read of a body while
  // another read of it is under way.
  // Throws CommandArgumentError for a refused request (scope, method, headers, danger options).
  uint32_t fetch(FetchRequest request, const std::string& owner);
  // The next piece of a streamed request body. Throws CommandArgumentError for more bytes than
  // announced, std::runtime_error when the transfer has ended or was cancelled.
  void writeBody(uint32_t requestId, const std::string& owner, std::string piece);
  // The response head and the id of its body. Throws std::runtime_error on failure or cancellation.
  std::pair<ResponseHead, uint32_t> send(uint32_t requestId, const std::string& owner);
  // Throws std::runtime_error for an unknown or cancelled body and the transfer's error once
  // everything before it was read. A body is forgotten after its last chunk.
  BodyChunk readBody(uint32_t bodyId, const std::string& owner);
  // readBody without waiting, for the main thread: nothing when a full batch is not there yet.
  std::optional<BodyChunk> readBodyNow(uint32_t bodyId, const std::string& owner);
  void cancel(uint32_t requestId, const std::string& owner);
  void cancelBody(uint32_t bodyId, const std::string& owner);
  // Forgets the cookies the service receives (sign-out), on disk too.
  void forgetSessionCookies();

  static constexpr size_t kBodyBufferLimit = 16 * 1024 * 1024;
  static constexpr size_t kReadBatch = 4 * 1024 * 1024;
  static constexpr size_t kUploadBufferLimit = 8 * 1024 * 1024;
  // Rings of finished bodies kept for the next ones (each holds its memory while kept).
  static constexpr size_t kKeptRings = 2;
  // How long a read waits for a full batch while the body is still coming.
  static constexpr int kGatherMs = 2;
  static constexpr size_t kMaxTransfers = 32;

 private:
  std::optional<BodyChunk> read(uint32_t bodyId, const std::string& owner, bool wait);
  // The transfer of `id` in `table` (nullptr when unknown), erased from it when `erase`; throws
  // CommandArgumentError when it belongs to another window than `owner`.
  std::shared_ptr<Transfer> take(std::map<uint32_t, std::shared_ptr<Transfer>>& table, uint32_t id,
                                 const std::string& owner, bool erase);

  UrlScope scope_;
  std::shared_ptr<CookieJar> jar_;
  bool allowDanger_;
  BodyRingPool rings_{kBodyBufferLimit, kKeptRings};
  std::mutex mutex_;
  uint32_t nextId_ = 1;
  std::map<uint32_t, std::shared_ptr<Transfer>> requests_;
  std::map<uint32_t, std::shared_ptr<Transfer>> bodies_;
  std::vector<std::weak_ptr<Transfer>> live_;  // cancelled at shutdown
  bool stopped_ = false;
  Executor transfers_{kMaxTransfers};  // last: joined before the rest goes
};

}  // namespace quenby
