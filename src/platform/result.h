#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vireon {

// The outcome of an operation that can fail on bad input: a value, or a message
// for the user that names what was wrong. Used instead of exceptions for expected
// failures such as a malformed file.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)

  static Result Failure(std::string message) { return Result(ErrorTag{}, std::move(message)); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  // Empty when ok().
  const std::string& error() const {
    static const std::string kNone;
    return ok() ? kNone : std::get<1>(state_);
  }

 private:
  struct ErrorTag {};
  Result(ErrorTag, std::string message) : state_(std::in_place_index<1>, std::move(message)) {}

  std::variant<T, std::string> state_;
};

}  // namespace vireon
