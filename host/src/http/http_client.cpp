/*
 * Runs HTTP requests for windows on a pool of worker threads, one curl easy handle per request,
 * and hands results back through blocking calls. fetch validates a request, builds a Transfer and
 * submits perform; perform loops over hops, checking each redirect against the scope in onHeader
 * before it is made. The header, body, upload and progress callbacks share the Transfer with the
 * client calls through its mutex and condition variable: send waits for headReady, writeBody and
 * onUploadRead pass request bytes back and forth, and response bytes go into the Transfer's
 * BodyRing for read. Request ids live in requests_ until send moves the transfer to bodies_ under
 * a new id, and cancel, cancelBody or shutdown set cancelled, which onProgress turns into a curl
 * abort.
 */
#include "http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <stdexcept>

#include "app/build_config.h"
#include "http/cookie_jar.h"
#include "ipc/command_error.h"

namespace quenby {

// Shared by the worker running perform, curl's callbacks on that worker and the client calls on
// other threads; shared_ptr ownership in the client's tables and the submitted task keeps it alive
// while any of them still uses it.
struct Transfer {
  FetchRequest request;
  std::string owner;     // the window that made the request
  bool reading = false;  // a read of the body is under way (guarded by the client's mutex)
  std::shared_ptr<CookieJar> jar;
  const UrlScope* scope = nullptr;  // outlives every transfer: the client cancels and waits for them
  std::string protocols;

  // Guards the fields below; changed wakes send, writeBody and onUploadRead whenever the head, the
  // upload buffer, completion or cancellation changes.
  std::mutex mutex;
  std::condition_variable changed;
  bool headReady = false;
  bool finished = false;
  bool cancelled = false;
  std::string error;
  ResponseHead head;
  std::string location;    // of the response being received
  int locations = 0;       // its Location headers
  std::string redirectTo;  // set when the response is a redirect the host follows next
  // Counted by perform after each hop; onHeader compares it with the redirect limit.
  long redirectsFollowed = 0;
  std::shared_ptr<BodyRing> body;
  // A streamed request body: what writeBody handed over and curl has not sent yet.
  std::string upload;
  size_t uploadOffset = 0;
  uint64_t uploadAnnounced = 0;  // bytes writeBody may still hand over

  // Set by perform before the first callback so onHeader can ask curl for the current hop's URL;
  // conclude clears it.
  CURL* easy = nullptr;
};

// The bytes come from region.copied or, when the region is in place, from length bytes read at
// offset in the ring's own file; e.g. a 3-byte last region yields 4 bytes ending in 1.
std::string BodyChunk::bytes() const {
  std::string out = region.copied;
  if (region.inPlace) {
    out.resize(region.length);
    UniqueFd file = ring->readOnlyFd();
    if (!readFully(file.get(), out.data(), region.length, region.offset))
      throw std::runtime_error("Cannot read a response body");
  }
  out.push_back(region.end ? 1 : 0);
  return out;
}

namespace {

// The cast to unsigned char keeps tolower defined for bytes above 127.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Strips CR, LF, spaces and tabs at the end but only spaces and tabs at the start; "  Foo:
// bar\r\n" becomes "Foo: bar", and an all-blank line becomes empty.
std::string trim(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The HTTP token character set: an empty text, a space or a colon fails, so "GE T" or "X:Y" are
// refused as method or header name.
bool isToken(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// 300 and 304 are not followed; they reach the page as ordinary responses.
bool followsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Headers that decide where and how the request travels, or whose cookies it carries: the host
// sets them, never the page (a page-chosen Host would send another host's cookies from the jar).
bool isRefusedRequestHeader(const std::string& lowered) {
  // Callers pass the name already lowered; the proxy- prefix covers every Proxy-* header.
  static constexpr std::string_view kRefused[] = {"host", "cookie", "connection", "content-length", "transfer-encoding",
                                                  "te",   "upgrade"};
  return lowered.starts_with("proxy-") ||
         std::find(std::begin(kRefused), std::end(kRefused), lowered) != std::end(kRefused);
}

std::string resolveAgainst(const std::string& base, const std::string& location) {
  CURLU* handle = curl_url();
  std::string out;
  if (curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(handle, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* text = nullptr;
    if (curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK) out = text;
    curl_free(text);
  }
  curl_url_cleanup(handle);
  return out;
}

// Called once per header line of every response curl receives, interim ones and redirect hops
// included; returning anything but size * count makes curl abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string line(data, size * count);
  std::unique_lock lock(transfer->mutex);
  if (transfer->cancelled) return 0;
  // A status line starts a new response, so headers and Location from a 100 Continue or an earlier
  // hop are dropped.
  if (line.starts_with("HTTP/")) {
    transfer->head.headers.clear();
    transfer->location.clear();
    transfer->locations = 0;
    std::string rest = trim(line);
    size_t space = rest.find(' ');
    // "HTTP/1.1 200 OK" gives status 200 and text "OK"; "HTTP/2 200" has no second space and gives
    // an empty text.
    transfer->head.status = space == std::string::npos ? 0 : std::atol(rest.c_str() + space + 1);
    size_t reason = space == std::string::npos ? std::string::npos : rest.find(' ', space + 1);
    transfer->head.statusText = reason == std::string::npos ? "" : rest.substr(reason + 1);
    return size * count;
  }
  std::string text = trim(line);
  // The blank line that ends a response head.
  if (text.empty()) {
    long status = transfer->head.status;
    // Interim responses are skipped; send keeps waiting for the final head.
    if (status >= 100 && status < 200) return size * count;
    // curl follows nothing itself: every hop is checked here against the scope before it is made.
    long redirections = transfer->request.maxRedirections.value_or(10);
    // A limit of 0, a status that is not followed, or no Location header delivers the response to
    // the page as it is.
    if (redirections > 0 && followsRedirect(status) && transfer->locations > 0) {
      if (transfer->locations > 1) {
        transfer->error = "A redirect with more than one Location header was refused";
        return 0;
      }
      // With the default 10, the eleventh redirect response fails the transfer.
      if (transfer->redirectsFollowed >= redirections) {
        transfer->error = "Maximum (" + std::to_string(redirections) + ") redirects followed";
        return 0;
      }
      char* current = nullptr;
      // The current hop's URL, so a relative Location resolves against the hop rather than the
      // first URL.
      curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &current);
      std::string next = resolveAgainst(current ? current : transfer->request.url, transfer->location);
      if (!transfer->scope->allows(next)) {
        transfer->error = "Redirect to a URL that is not allowed: " + next;
        return 0;
      }
      // headReady stays false, so send keeps waiting; onBody drops this hop's body and perform
      // picks up the target.
      transfer->redirectTo = next;
      return size * count;
    }
    char* effective = nullptr;
    curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
    transfer->head.url = effective ? effective : transfer->request.url;
    bool decoded = std::any_of(transfer->head.headers.begin(), transfer->head.headers.end(),
                               [](const auto& header) { return lower(header.first) == "content-encoding"; });
    if (decoded) {
      // curl hands out the decoded body; its length and encoding headers no longer describe it.
      std::erase_if(transfer->head.headers, [](const auto& header) {
        std::string name = lower(header.first);
        return name == "content-encoding" || name == "content-length";
      });
    }
    // The jar keeps the cookies; the page never reads them.
    std::erase_if(transfer->head.headers, [](const auto& header) {
      std::string name = lower(header.first);
      return name == "set-cookie" || name == "set-cookie2";
    });
    transfer->headReady = true;
    transfer->changed.notify_all();
    return size * count;
  }
  size_t colon = text.find(':');
  if (colon == std::string::npos) return size * count;
  std::string name = trim(text.substr(0, colon)), value = trim(text.substr(colon + 1));
  if (lower(name) == "location") {
    transfer->location = value;
    ++transfer->locations;
  }
  transfer->head.headers.emplace_back(name, value);
  return size * count;
}

// Returning CURL_WRITEFUNC_ERROR when the ring refuses the bytes makes curl abort the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // A redirect's own body is dropped; the page reads the final response's.
  if (!transfer->redirectTo.empty()) return size * count;
  // Straight into the shared ring; a full ring holds this thread until the page reads.
  return transfer->body->write(data, size * count) ? size * count : CURL_WRITEFUNC_ERROR;
}

// Blocks curl's thread until writeBody has handed over bytes not yet sent, or the transfer is
// cancelled, which aborts the upload.
size_t onUploadRead(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::unique_lock lock(transfer->mutex);
  transfer->changed.wait(lock, [&] { return transfer->cancelled || transfer->uploadOffset < transfer->upload.size(); });
  if (transfer->cancelled) return CURL_READFUNC_ABORT;
  // E.g. 5 MB buffered at offset 0 and a 2 MB request from curl: 2 MB go out and the offset
  // becomes 2 MB.
  size_t taken = std::min(size * count, transfer->upload.size() - transfer->uploadOffset);
  std::memcpy(data, transfer->upload.data() + transfer->uploadOffset, taken);
  transfer->uploadOffset += taken;
  // Once all is sent the buffer is released and reset, so writeBody's next piece can simply
  // replace it.
  if (transfer->uploadOffset == transfer->upload.size()) {
    transfer->upload.clear();
    transfer->upload.shrink_to_fit();
    transfer->uploadOffset = 0;
  }
  // Wakes a writeBody waiting for the unsent amount to drop below kUploadBufferLimit.
  transfer->changed.notify_all();
  return taken;
}

// A nonzero return makes curl abort; this is how cancel and shutdown stop a transfer already in
// curl_easy_perform.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  std::lock_guard lock(transfer->mutex);
  return transfer->cancelled ? 1 : 0;
}

// Marks the transfer done, with `error` unless it has one already, and wakes its waiters.
void conclude(Transfer& transfer, std::string error) {
  std::lock_guard lock(transfer.mutex);
  if (transfer.error.empty()) transfer.error = std::move(error);
  transfer.finished = true;
  // The ring keeps the error so a reader gets it after the bytes that arrived before it.
  transfer.body->finish(transfer.error);
  transfer.easy = nullptr;
  transfer.changed.notify_all();
}

// The method and body of one hop: the request's own, or GET after a redirect changed it.
void setMethod(CURL* easy, Transfer& transfer, const std::string& method) {
  const FetchRequest& request = transfer.request;
  // The same handle serves every hop, so options from a previous hop's method are cleared first.
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
  if (method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    // POST keeps curl's own method; other methods with a body, such as PUT, reuse the POST
    // machinery under a custom method name.
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (request.streamedBodyLength) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(*request.streamedBodyLength));
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, &onUploadRead);
      curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
      curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, 2L * 1024 * 1024);
    } else if (method == "POST" || !request.body.empty()) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
  }
}

void perform(std::shared_ptr<Transfer> transfer) {
  bool cancelled;
  {
    std::lock_guard lock(transfer->mutex);
    cancelled = transfer->cancelled;
  }
  // Cancelled while it waited for a thread.
  if (cancelled) return conclude(*transfer, "Request cancelled");
  const FetchRequest& request = transfer->request;
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  // curl writes its detailed error message here; the buffer outlives the handle, which is cleaned
  // up at the end of this function.
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  bool hasContentType = false, hasAgent = false, hasEncoding = false;
  for (const auto& [name, value] : request.headers) {
    std::string lowered = lower(name);
    hasContentType |= lowered == "content-type";
    hasAgent |= lowered == "user-agent";
    hasEncoding |= lowered == "accept-encoding";
    // "Name;" is curl's syntax for a header with an empty value.
    headers = curl_slist_append(headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
  }
  // A header with a colon and no value stops curl sending its own: here its default Content-Type
  // and Expect: 100-continue.
  if (!hasContentType) headers = curl_slist_append(headers, "Content-Type:");
  headers = curl_slist_append(headers, "Expect:");

  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  // Only https, or http too when the service origin itself uses http.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, transfer->protocols.c_str());
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, transfer->protocols.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (!hasAgent) curl_easy_setopt(easy, CURLOPT_USERAGENT, (std::string("Quenby/") + build::kVersion).c_str());
  // An empty string asks for every encoding curl supports and makes it decode the body.
  if (!hasEncoding) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  // Redirects are followed by the loop below, after onHeader has checked them.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  if (request.connectTimeoutMs) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, *request.connectTimeoutMs);
  if (!request.proxy.empty()) curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
  if (request.acceptInvalidCerts) curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
  if (request.acceptInvalidHostnames) curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
  // A raw pointer is enough: perform holds the shared_ptr until the handle is cleaned up.
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  // Needed when curl runs on several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024);
  transfer->jar->attach(easy);

  std::string method = request.method;
  CURLcode result;
  // One hop per iteration on the same handle, keeping its connections and cookies.
  for (;;) {
    setMethod(easy, *transfer, method);
    result = curl_easy_perform(easy);
    if (result != CURLE_OK || transfer->redirectTo.empty()) break;
    // The moved-from string is cleared so it is surely empty and onBody does not drop the next
    // hop's body.
    std::string next = std::move(transfer->redirectTo);
    transfer->redirectTo.clear();
    ++transfer->redirectsFollowed;
    long status = 0;
    // The status of the redirect response just received.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // As browsers do: 303 turns anything but HEAD into GET, 301 and 302 turn POST into GET; 307
    // and 308 repeat the request, body included.
    if ((status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST")) {
      method = "GET";
    } else if (request.streamedBodyLength && method != "GET") {
      std::lock_guard lock(transfer->mutex);
      transfer->error = "The request's streamed body cannot be sent again to " + next;
      result = CURLE_SEND_ERROR;
      break;
    }
    curl_easy_setopt(easy, CURLOPT_URL, next.c_str());
  }
  // Cookies are saved once after all hops, whether the transfer succeeded or failed.
  transfer->jar->saveIfChanged();
  std::string error;
  {
    std::lock_guard lock(transfer->mutex);
    if (result != CURLE_OK)
      error = transfer->cancelled ? "Request cancelled" : (errorText[0] ? errorText : curl_easy_strerror(result));
    // Marks the head ready after a successful perform even when onHeader never did, so send cannot
    // wait forever.
    if (result == CURLE_OK && !transfer->headReady) {
      char* effective = nullptr;
      curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
      transfer->head.url = effective ? effective : request.url;
      transfer->headReady = true;
    }
  }
  // Concluded before the handle is freed; conclude clears transfer->easy.
  conclude(*transfer, std::move(error));
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}

}  // namespace

HttpClient::HttpClient(UrlScope scope, std::shared_ptr<CookieJar> jar, bool allowDanger)
    : scope_(std::move(scope)), jar_(std::move(jar)), allowDanger_(allowDanger) {}

HttpClient::~HttpClient() {
  shutdown();
}

// Transfers are cancelled after the client mutex is released, so it is never held together with a
// transfer's mutex.
void HttpClient::shutdown() {
  std::vector<std::shared_ptr<Transfer>> all;
  {
    std::lock_guard guard(mutex_);
    stopped_ = true;
    // live_ holds weak pointers, so it never keeps a finished transfer alive; it also covers
    // transfers already moved to bodies_.
    for (auto& weak : live_)
      if (auto transfer = weak.lock()) all.push_back(transfer);
    live_.clear();
  }
  for (auto& transfer : all) {
    // Wakes a callback blocked writing into a full ring and any reader waiting on it.
    transfer->body->cancel();
    std::lock_guard lock(transfer->mutex);
    transfer->cancelled = true;
    transfer->changed.notify_all();
  }
  // Cancelled transfers end promptly: curl's progress callback aborts them and their waits wake.
  transfers_.shutdown();
}

// Every check throws before anything is registered or started.
uint32_t HttpClient::fetch(FetchRequest request, const std::string& owner) {
  std::string method = request.method;
  // Upper-cased so later comparisons match: "post" becomes "POST".
  std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
  if (!isToken(method)) throw CommandArgumentError("Invalid HTTP method: " + request.method);
  request.method = method;
  if (std::string reason = scope_.refusal(request.url); !reason.empty()) throw CommandArgumentError(reason);
  for (const auto& [name, value] : request.headers) {
    if (!isToken(name)) throw CommandArgumentError("Invalid header name: " + name);
    if (isRefusedRequestHeader(lower(name))) throw CommandArgumentError("Header not allowed: " + name);
    // CR, LF and NUL are refused so a value cannot add header lines of its own.
    if (value.find_first_of("\r\n") != std::string::npos || value.find('\0') != std::string::npos)
      throw CommandArgumentError("Invalid value for header " + name);
  }
  if ((request.acceptInvalidCerts || request.acceptInvalidHostnames) && !allowDanger_)
    throw CommandArgumentError("The danger options are not allowed in this build");
  if (request.maxRedirections && *request.maxRedirections < 0)
    throw CommandArgumentError("maxRedirections must not be negative");
  if (request.streamedBodyLength && (!request.body.empty() || request.method == "GET" || request.method == "HEAD"))
    throw CommandArgumentError("A streamed body replaces the body and needs a method that sends one");

  auto transfer = std::make_shared<Transfer>();
  transfer->request = std::move(request);
  transfer->owner = owner;
  transfer->jar = jar_;
  transfer->body = rings_.take();
  transfer->scope = &scope_;
  transfer->protocols = scope_.serviceOrigin().starts_with("http://") ? "https,http" : "https";
  transfer->uploadAnnounced = transfer->request.streamedBodyLength.value_or(0);
  uint32_t id;
  {
    std::lock_guard guard(mutex_);
    // Checked under the same lock as registration, so shutdown's sweep sees every transfer that
    // was accepted.
    if (stopped_) throw std::runtime_error("The HTTP client has shut down");
    id = nextId_++;
    requests_[id] = transfer;
    std::erase_if(live_, [](const auto& weak) { return weak.expired(); });
    live_.push_back(transfer);
  }
  // Waits for a free thread when kMaxTransfers are running; send() waits for it all the same.
  if (!transfers_.submit([transfer] { perform(transfer); })) conclude(*transfer, "The HTTP client has shut down");
  return id;
}

std::shared_ptr<Transfer> HttpClient::take(std::map<uint32_t, std::shared_ptr<Transfer>>& table, uint32_t id,
                                           const std::string& owner, bool erase) {
  std::lock_guard guard(mutex_);
  auto found = table.find(id);
  if (found == table.end()) return nullptr;
  auto transfer = found->second;
  if (transfer->owner != owner)
    throw CommandArgumentError("Request " + std::to_string(id) + " belongs to another window");
  if (erase) table.erase(found);
  return transfer;
}

void HttpClient::writeBody(uint32_t requestId, const std::string& owner, std::string piece) {
  auto transfer = take(requests_, requestId, owner, false);
  if (!transfer) throw std::runtime_error("Unknown request id " + std::to_string(requestId));
  std::unique_lock lock(transfer->mutex);
  // With 10 MB announced, pieces of 6 and 4 MB pass and one more byte is refused.
  if (piece.size() > transfer->uploadAnnounced)
    throw CommandArgumentError("More body bytes than the request announced");
  // Memory stays bounded: wait while curl has not sent what it was given before.
  transfer->changed.wait(lock, [&] {
    return transfer->cancelled || transfer->finished ||
           transfer->upload.size() - transfer->uploadOffset < kUploadBufferLimit;
  });
  if (transfer->cancelled) throw std::runtime_error("Request cancelled");
  if (transfer->finished)
    throw std::runtime_error(transfer->error.empty() ? "The request ended before its body was sent" : transfer->error);
  transfer->uploadAnnounced -= piece.size();
  // An empty buffer means curl took everything; otherwise the sent prefix is dropped before
  // appending.
  if (transfer->upload.empty()) {
    transfer->upload = std::move(piece);
  } else {
    transfer->upload.erase(0, transfer->uploadOffset);
    transfer->uploadOffset = 0;
    transfer->upload.append(piece);
  }
  transfer->changed.notify_all();
}

std::pair<ResponseHead, uint32_t> HttpClient::send(uint32_t requestId, const std::string& owner) {
  // Erased from requests_: a second send or a cancel by request id finds nothing afterwards.
  auto transfer = take(requests_, requestId, owner, true);
  if (!transfer) throw std::runtime_error("Unknown request id " + std::to_string(requestId));
  std::unique_lock lock(transfer->mutex);
  transfer->changed.wait(lock, [&] { return transfer->headReady || transfer->finished || transfer->cancelled; });
  if (transfer->cancelled) throw std::runtime_error("Request cancelled");
  if (!transfer->headReady) throw std::runtime_error(transfer->error.empty() ? "Request failed" : transfer->error);
  ResponseHead head = transfer->head;
  lock.unlock();
  std::lock_guard guard(mutex_);
  // Request and body ids come from one counter, so an id is never in both tables.
  uint32_t bodyId = nextId_++;
  bodies_[bodyId] = transfer;
  return {head, bodyId};
}

BodyChunk HttpClient::readBody(uint32_t bodyId, const std::string& owner) {
  return *read(bodyId, owner, true);
}

std::optional<BodyChunk> HttpClient::readBodyNow(uint32_t bodyId, const std::string& owner) {
  return read(bodyId, owner, false);
}

std::optional<BodyChunk> HttpClient::read(uint32_t bodyId, const std::string& owner, bool wait) {
  auto transfer = take(bodies_, bodyId, owner, false);
  if (!transfer) throw std::runtime_error("Unknown body id " + std::to_string(bodyId));
  {
    // A read frees the region the previous one handed out: two at once would free each other's.
    std::lock_guard guard(mutex_);
    if (transfer->reading) throw CommandArgumentError("Body " + std::to_string(bodyId) + " is being read already");
    transfer->reading = true;
  }
  // Clears reading on every exit, nothing-ready and thrown errors included.
  struct Done {
    std::mutex& mutex;
    Transfer& transfer;
    ~Done() {
      std::lock_guard guard(mutex);
      transfer.reading = false;
    }
  } done{mutex_, *transfer};
  BodyChunk chunk{transfer->body, {}};
  try {
    if (wait) {
      // Waits up to kGatherMs for a full batch while the body is still arriving.
      chunk.region = transfer->body->next(kReadBatch, std::chrono::milliseconds(kGatherMs));
    } else if (auto region = transfer->body->nextReady(kReadBatch)) {
      chunk.region = std::move(*region);
    } else {
      return std::nullopt;
    }
  } catch (const std::runtime_error&) {
    // After an error the body is forgotten and the error passed on.
    take(bodies_, bodyId, owner, true);
    throw;
  }
  // The last chunk forgets the body; a later read of its id is an unknown id.
  if (chunk.region.end) take(bodies_, bodyId, owner, true);
  return chunk;
}

// An unknown id, e.g. one already sent or cancelled, is ignored.
void HttpClient::cancel(uint32_t requestId, const std::string& owner) {
  auto transfer = take(requests_, requestId, owner, true);
  if (!transfer) return;
  transfer->body->cancel();
  std::lock_guard lock(transfer->mutex);
  transfer->cancelled = true;
  transfer->changed.notify_all();
}

void HttpClient::cancelBody(uint32_t bodyId, const std::string& owner) {
  auto transfer = take(bodies_, bodyId, owner, true);
  if (!transfer) return;
  transfer->body->cancel();
  std::lock_guard lock(transfer->mutex);
  transfer->cancelled = true;
  transfer->changed.notify_all();
}

// The host comes from the scope's service host.
void HttpClient::forgetSessionCookies() {
  jar_->forgetHost(scope_.serviceHost());
}

}  // namespace quenby
