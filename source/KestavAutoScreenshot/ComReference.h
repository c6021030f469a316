// The plug-in's hold on a COM object (a Direct3D texture, a WIC encoder):
// released once on every way out, or handed on whole.
#pragma once

namespace kestav {

template <typename Interface>
class ComReference {
 public:
  ComReference() = default;
  ~ComReference() { clear(); }
  ComReference(const ComReference&) = delete;
  ComReference& operator=(const ComReference&) = delete;

  Interface* operator->() const noexcept { return held_; }
  [[nodiscard]] Interface* get() const noexcept { return held_; }
  [[nodiscard]] explicit operator bool() const noexcept { return held_ != nullptr; }
  // For a call that hands out a new reference: the one held is let go first.
  Interface** receive() noexcept {
    clear();
    return &held_;
  }
  // For QueryInterface's untyped out-parameter.
  void** receiveUntyped() noexcept { return reinterpret_cast<void**>(receive()); }
  // The reference, now the caller's to release.
  Interface* handOver() noexcept {
    Interface* given = held_;
    held_ = nullptr;
    return given;
  }
  void clear() noexcept {
    if (held_ == nullptr) return;
    held_->Release();
    held_ = nullptr;
  }

 private:
  Interface* held_ = nullptr;
};

}  // namespace kestav
