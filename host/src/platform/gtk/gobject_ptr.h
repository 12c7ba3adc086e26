#pragma once
#include <glib-object.h>

#include <utility>

namespace quenby {

// Owns one reference to a GObject.
template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller owns.
  static GObjectPtr adopt(T* object) {
    GObjectPtr owner;
    owner.object_ = object;
    return owner;
  }
  // Adds a reference of its own.
  static GObjectPtr retain(T* object) { return adopt(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }
  GObjectPtr(const GObjectPtr& other)
      : object_(other.object_ ? static_cast<T*>(g_object_ref(other.object_)) : nullptr) {}
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() {
    if (object_) g_object_unref(object_);
  }
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace quenby
