// The outcome of a host operation that can fail: done, or the reason it was
// not, in words for the user; with ResultOf, the value it gives. A caller
// cannot drop one unread.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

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

// The outcome of an operation that gives a value: the value, or the reason
// there is none. Made from a value, or from a Result that failed.
template <typename T>
class [[nodiscard]] ResultOf {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): a value is a success.
  ResultOf(T value) : outcome_(std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor): a failure passes on as is.
  ResultOf(Result failure) : outcome_(std::move(failure)) { assert(!failed().ok()); }

  [[nodiscard]] bool ok() const noexcept { return std::holds_alternative<T>(outcome_); }
  // Why there is no value; empty when there is one.
  [[nodiscard]] const std::string& reason() const noexcept { return failed().reason(); }
  // The failure as a Result, to pass on; a Result that is done when there is
  // a value.
  [[nodiscard]] Result result() const { return ok() ? Result() : failed(); }
  // The value; only when ok().
  [[nodiscard]] const T& value() const& { return std::get<T>(outcome_); }
  [[nodiscard]] T&& value() && { return std::get<T>(std::move(outcome_)); }

 private:
  [[nodiscard]] const Result& failed() const noexcept {
    static const Result kDone;
    const Result* failure = std::get_if<Result>(&outcome_);
    return failure != nullptr ? *failure : kDone;
  }

  std::variant<T, Result> outcome_;
};

}  // namespace kestav::host
