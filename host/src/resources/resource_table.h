#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ipc/command_error.h"

namespace quenby {

// A host-side object the page addresses by an integer id (an image, a menu).
class Resource {
 public:
  virtual ~Resource() = default;
  virtual const char* kind() const = 0;  // for error messages: "image", "menu"
};

// The resources the page holds, each owned by the window that made it. A window reaches only its
// own: another window's id is answered as if it did not exist, so ids leak nothing across windows.
// A window's resources go when the window does.
class ResourceTable {
 public:
  uint32_t add(const std::string& owner, std::shared_ptr<Resource> resource);
  // Throws CommandArgumentError when `rid` is not this window's or is not a T.
  template <typename T>
  std::shared_ptr<T> get(const std::string& owner, int64_t rid) const {
    auto resource = std::dynamic_pointer_cast<T>(find(owner, rid));
    if (!resource) throw CommandArgumentError("Resource " + std::to_string(rid) + " is not " + T::kArticleKind);
    return resource;
  }
  void close(const std::string& owner, int64_t rid);
  void closeAll(const std::string& owner);
  size_t size() const { return entries_.size(); }

 private:
  std::shared_ptr<Resource> find(const std::string& owner, int64_t rid) const;

  struct Entry {
    std::string owner;
    std::shared_ptr<Resource> resource;
  };
  std::map<uint32_t, Entry> entries_;
  uint32_t next_ = 1;
};

}  // namespace quenby
