// The one way the host reads text it is given (scripts, standard input) and
// writes a file it is asked for (the calendar's picture).
// Files are read as bytes, so that no byte (a Ctrl-Z, say) ends them early;
// LF, CRLF and a lone CR each end a line; a leading UTF-8 byte-order mark (as
// Windows Notepad writes) is skipped; a read error is never mistaken for the
// end; and a limit on the line and on the whole keeps a file with no line
// ends, or no end at all, from eating the memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Result.h"

namespace kestav::host {

// How much text a reader takes.
struct TextLimits {
  std::uint64_t totalBytes = std::uint64_t{16} << 20;
  std::size_t lineBytes = std::size_t{64} << 10;
};

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its end of line; false at the end, or when reading
  // failed, which status() then explains.
  virtual bool next(std::string& line) = 0;
  // Done so far, or why reading failed.
  [[nodiscard]] virtual Result status() const = 0;
};

// The lines of a run of bytes, split as above. Subclasses hand over the bytes.
class SplitLines : public LineReader {
 public:
  explicit SplitLines(TextLimits limits) : limits_(limits) {}
  bool next(std::string& line) final;
  [[nodiscard]] Result status() const final { return status_; }

 protected:
  // The next byte, or EOF at the end or when reading failed.
  virtual int nextByte() = 0;
  // Why reading failed, or done at the end.
  virtual Result readStatus() = 0;

 private:
  int take();

  TextLimits limits_;
  Result status_;
  // A byte read ahead after a CR, or EOF for none.
  int pending_ = EOF;
  std::uint64_t total_ = 0;
  bool first_ = true;
};

// Lines of a stream; borrowed.
class StreamLines final : public SplitLines {
 public:
  explicit StreamLines(std::istream& in, TextLimits limits = {}) : SplitLines(limits), in_(in) {}

 private:
  int nextByte() override;
  Result readStatus() override;

  std::istream& in_;
};

// Lines of an open file (a script, standard input); the file is borrowed.
class FileLines final : public SplitLines {
 public:
  explicit FileLines(std::FILE* file, TextLimits limits = {});

 private:
  int nextByte() override;
  Result readStatus() override;

  std::FILE* file_;
};

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A file opened for the host, or why it could not be.
struct OpenedText {
  FileHandle file{nullptr, &std::fclose};
  Result result;
};

// A text file the host was given to read: it must be a regular file (not a
// folder, pipe or device, which could hang the host) of at most
// `limits.totalBytes`. `what` names it in the reasons ("script").
OpenedText openTextFile(const std::filesystem::path& path, const TextLimits& limits,
                        std::string_view what);

// A file the host was asked to write: what is already there must be a
// regular file (a pipe nobody reads would hang it).
OpenedText openForWriting(const std::filesystem::path& path, std::string_view what);

}  // namespace kestav::host
