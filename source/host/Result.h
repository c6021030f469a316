// The outcome of a host operation that can fail: done, or the reason it was
// not, in words for the user. A caller cannot drop one unread.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kestav::host {

class [[nodiscard]] Result {
 public:
  // Done.
  Result() = default;
  // Not done, for `reason`.
  static Result failed(std::string reason) {
    Result result;
    result.reason_ = std::move(reason);
    return result;
  }

  [[nodiscard]] bool ok() const noexcept { return !reason_; }
  // Why it was not done; empty when it was.
  [[nodiscard]] const std::string& reason() const noexcept {
    static const std::string kNone;
    return reason_ ? *reason_ : kNone;
  }

 private:
  std::optional<std::string> reason_;
};

}  // namespace kestav::host
