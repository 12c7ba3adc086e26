/*
 * Keeps the HTTP cookies of every transfer in one libcurl share handle, so each easy handle passed
 * to `attach` reads and sets the same cookies. A private control handle lists and injects cookies
 * through CURLOPT_COOKIELIST. `load` fills the store from a Netscape-format file, and
 * `saveIfChanged` writes the sorted lines back only when the text differs from what was last read
 * or written. Three mutexes split the work: `shareMutex_` serves libcurl's lock callbacks,
 * `controlMutex_` guards the control handle, and `saveMutex_` guards `saved_`.
 */
#include "http/cookie_jar.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "util/atomic_file.h"

namespace quenby {
namespace {

// std::getline drops a trailing empty field, so it is added back by hand. For example, "a\tb\t"
// gives "a", "b", "".
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// The cookie's domain without the "#HttpOnly_" marker and leading dot, lower-cased.
std::string domainOf(const std::string& line) {
  std::string domain = splitTabs(line).front();
  // 10 is the length of "#HttpOnly_". For example, "#HttpOnly_.Example.COM" becomes "example.com".
  if (domain.starts_with("#HttpOnly_")) domain = domain.substr(10);
  if (domain.starts_with(".")) domain = domain.substr(1);
  std::transform(domain.begin(), domain.end(), domain.begin(), [](unsigned char c) { return std::tolower(c); });
  return domain;
}

}  // namespace

// Checks for exactly seven tab-separated fields. Field 0 and field 5 must be non-empty, fields 1
// and 3 must each be TRUE or FALSE, and field 4 must be all digits.
bool isCookieLine(const std::string& line) {
  auto fields = splitTabs(line);
  if (fields.size() != 7 || fields[0].empty() || fields[5].empty()) return false;
  if (fields[1] != "TRUE" && fields[1] != "FALSE") return false;
  if (fields[3] != "TRUE" && fields[3] != "FALSE") return false;
  return !fields[4].empty() &&
         std::all_of(fields[4].begin(), fields[4].end(), [](char c) { return c >= '0' && c <= '9'; });
}

CookieJar::CookieJar(std::filesystem::path file)
    : file_(std::move(file)), share_(curl_share_init()), control_(curl_easy_init()) {
  // Every kind of shared data takes the same mutex, whatever lock type libcurl asks for.
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  attach(control_);
}

CookieJar::~CookieJar() {
  curl_easy_cleanup(control_);
  curl_share_cleanup(share_);
}

void CookieJar::lock(CURL*, curl_lock_data, curl_lock_access, void* self) {
  static_cast<CookieJar*>(self)->shareMutex_.lock();
}
void CookieJar::unlock(CURL*, curl_lock_data, void* self) {
  static_cast<CookieJar*>(self)->shareMutex_.unlock();
}

void CookieJar::attach(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  // An empty file name switches the cookie engine on without reading a file.
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
}

// Lines ending in CR are trimmed, and blank lines and comments are skipped. A line starting with
// "#HttpOnly_" is a cookie rather than a comment. A single invalid line rejects the whole text,
// returning nullopt.
std::optional<std::vector<std::string>> readCookieLines(std::string_view text) {
  std::vector<std::string> cookies;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || (line.starts_with("#") && !line.starts_with("#HttpOnly_"))) continue;
    if (!isCookieLine(line)) return std::nullopt;
    cookies.push_back(line);
  }
  return cookies;
}

void CookieJar::load() {
  std::string text;
  // A file that cannot be read leaves the jar empty.
  if (!readWholeFile(file_, text)) return;
  auto cookies = readCookieLines(text);
  // A corrupt file is reported and ignored, and `saved_` keeps its old value, so the next save
  // replaces the corrupt file.
  if (!cookies) {
    std::fprintf(stderr, "quenby: ignoring the corrupt cookie jar %s\n", file_.c_str());
    return;
  }
  for (const auto& cookie : *cookies) add(cookie);
  std::lock_guard guard(saveMutex_);
  // Records the file's text exactly as it was read. A file written by `saveIfChanged` therefore
  // compares equal and is not rewritten until the cookies change.
  saved_ = text;
}

void CookieJar::add(const std::string& line) {
  std::lock_guard guard(controlMutex_);
  curl_easy_setopt(control_, CURLOPT_COOKIELIST, line.c_str());
}

std::vector<std::string> CookieJar::lines() {
  std::lock_guard guard(controlMutex_);
  std::vector<std::string> out;
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(control_, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
    for (curl_slist* item = list; item; item = item->next) out.emplace_back(item->data);
    curl_slist_free_all(list);
  }
  return out;
}

void CookieJar::saveIfChanged() {
  auto cookies = lines();
  // Sorting makes the text independent of the order in which libcurl lists cookies, so a mere
  // reordering does not count as a change.
  std::sort(cookies.begin(), cookies.end());
  std::string text = "# Quenby cookie jar\n";
  for (const auto& cookie : cookies) text += cookie + "\n";
  std::lock_guard guard(saveMutex_);
  if (text == saved_) return;
  // If the write fails, the error is only reported and `saved_` keeps its old text, so the next
  // call tries to write again.
  try {
    std::filesystem::create_directories(file_.parent_path());
    writeFileAtomically(file_, text, 0600);
    saved_ = text;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quenby: cannot save the cookie jar: %s\n", error.what());
  }
}

// Takes a snapshot of all cookies, clears the whole store with "ALL", then adds back each cookie
// whose domain does not match `host`. For example, with host "api.example.com", cookies of
// "api.example.com", "v2.api.example.com" and the parent "example.com" are all dropped, while
// those of "other.example.com" are kept.
void CookieJar::forgetHost(const std::string& host) {
  auto cookies = lines();
  {
    std::lock_guard guard(controlMutex_);
    curl_easy_setopt(control_, CURLOPT_COOKIELIST, "ALL");
  }
  for (const auto& cookie : cookies) {
    std::string domain = domainOf(cookie);
    // The service's own cookies, its sub-domains' and those of parent domains it receives.
    bool matches = domain == host || domain.ends_with("." + host) || host.ends_with("." + domain);
    if (!matches) add(cookie);
  }
  saveIfChanged();
}

}  // namespace quenby
