// One reference to a COM object, released when the holder goes, so that
// every way out of a function that made a device, a texture or an encoder
// lets go of each of them once.
#pragma once

#include <utility>

namespace kestav {

template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() { reset(); }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;

  [[nodiscard]] Interface* get() const noexcept { return pointer_; }
  Interface* operator->() const noexcept { return pointer_; }
  // Where a call that hands out a new reference puts it; the one held
  // before is released first.
  Interface** out() noexcept {
    reset();
    return &pointer_;
  }
  // Trades references with `other`, for an object made aside that takes the
  // place of one held only once it is whole.
  void swap(ComPointer& other) noexcept { std::swap(pointer_, other.pointer_); }
  void reset() noexcept {
    if (pointer_ != nullptr) {
      pointer_->Release();
      pointer_ = nullptr;
    }
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace kestav
