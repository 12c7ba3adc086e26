#pragma once
#include <curl/curl.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenby {

// The one persistent cookie jar shared by every request of the HTTP client facility. Cookies
// live in a curl share handle; the file (Netscape cookie format) is loaded once and rewritten
// atomically, mode 0600, whenever the set of cookies changes.
class CookieJar {
 public:
  explicit CookieJar(std::filesystem::path file);
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;
  ~CookieJar();

  // Loads the file. A missing file is an empty jar; a corrupt one is logged and ignored (the next
  // save replaces it).
  void load();
  // Lets `easy` read and store cookies in this jar.
  void attach(CURL* easy);
  // Writes the file when the cookies differ from what was last written. Safe from any thread.
  void saveIfChanged();
  // Removes every cookie that `host` receives or whose domain is a sub-domain of it, then saves.
  void forgetHost(const std::string& host);
  // Cookie lines in the Netscape format.
  std::vector<std::string> lines();
  void add(const std::string& line);
  const std::filesystem::path& file() const { return file_; }

 private:
  static void lock(CURL*, curl_lock_data, curl_lock_access, void* self);
  static void unlock(CURL*, curl_lock_data, void* self);

  std::filesystem::path file_;
  CURLSH* share_;
  CURL* control_;  // never performs; reads and edits the shared cookies
  std::mutex shareMutex_;
  std::mutex controlMutex_;
  std::mutex saveMutex_;
  std::string saved_;
};

// True when the line is a cookie line in the Netscape format (seven tab-separated fields).
bool isCookieLine(const std::string& line);
// The cookie lines of a jar file's text (comments and blank lines skipped); nothing when any other
// line is not a cookie line.
std::optional<std::vector<std::string>> readCookieLines(std::string_view text);

}  // namespace quenby
