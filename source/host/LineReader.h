// Where the console's command lines come from: text in memory, or a file or
// standard input read as bytes, so that no byte (a Ctrl-Z, say) ends a
// script early and a read error is never mistaken for the end.
#pragma once

#include <cstdio>
#include <istream>
#include <optional>
#include <string>

namespace kestav::host {

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its end of line; false at the end, or when reading
  // failed, which failure() then explains.
  virtual bool next(std::string& line) = 0;
  [[nodiscard]] virtual std::optional<std::string> failure() const { return std::nullopt; }
};

// Lines of a stream; borrowed.
class StreamLines final : public LineReader {
 public:
  explicit StreamLines(std::istream& in) : in_(in) {}
  bool next(std::string& line) override { return static_cast<bool>(std::getline(in_, line)); }

 private:
  std::istream& in_;
};

// Lines of an open file, read as bytes; the file is borrowed. A line longer
// than kLongestLine is a failure, so that a file with no line ends (a device,
// say) cannot eat the memory.
class FileLines final : public LineReader {
 public:
  static constexpr std::size_t kLongestLine = std::size_t{64} * 1024;

  explicit FileLines(std::FILE* file);
  bool next(std::string& line) override;
  [[nodiscard]] std::optional<std::string> failure() const override { return failure_; }

 private:
  std::FILE* file_;
  std::optional<std::string> failure_;
};

}  // namespace kestav::host
