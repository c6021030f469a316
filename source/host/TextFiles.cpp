// Reading the text the host is given, and writing a file it is asked for.
#include "TextFiles.h"

#include "HostPlatform.h"
#include "TextConversions.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kestav::host {
namespace {

// Cuts bytes from a stream or C file into lines under size limits, and opens files for reading or
// writing once the path has been checked. Bytes go from a subclass's nextByte() through take(),
// which counts them and replays one read ahead, to next(), which builds the line. A failure stays
// in status_, after which next() returns false. The open functions report a refusal as a null file
// with a failed Result.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "16 MiB", "64 KiB" or "100 bytes".
std::string sizeText(std::uint64_t bytes) {
  // Only exact multiples get a larger unit, so nothing is rounded: 65536 gives "64 KiB", but 1536
  // gives "1536 bytes".
  if (bytes >= (1U << 20) && bytes % (1U << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1U << 10) && bytes % (1U << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string systemReason(int error) { return std::generic_category().message(error); }

// Why what is at `name` is no regular file the host may use as `what`.
std::optional<std::string> notAFile(FileKind kind, const std::string& name, std::string_view what) {
  if (kind == FileKind::folder) return escaped(name) + " is a folder, not a " + std::string(what);
  if (kind == FileKind::other) {
    return escaped(name) + " is not a regular file (a pipe, device or socket)";
  }
  return std::nullopt;
}

// Opens `name` in `mode`, or says why it cannot `verb` it.
OpenedText open(const std::string& name, const char* mode, const char* verb) {
  OpenedText opened;
  // Cleared so that a failure that sets no errno is not explained by an older one.
  errno = 0;
  opened.file.reset(std::fopen(name.c_str(), mode));
  if (!opened.file) {
    opened.result = Result::failed(std::string("cannot ") + verb + " " + escaped(name) + ": " +
                                   (errno != 0 ? systemReason(errno) : "cannot open it"));
  }
  return opened;
}

// Whether a first line is UTF-16: its byte-order mark, either way round, or
// ASCII text with a NUL after (or before) every character.
bool looksLikeUtf16(std::string_view line) {
  if (line.rfind("\xFF\xFE", 0) == 0 || line.rfind("\xFE\xFF", 0) == 0) return true;
  // An empty line would otherwise pass, as zerosAt() finds no byte to object to.
  if (line.size() < 4) return false;
  const auto zerosAt = [&](std::size_t first) {
    for (std::size_t at = first; at < line.size(); at += 2) {
      if (line[at] != '\0') return false;
    }
    return true;
  };
  // "hi" is 68 00 69 00 in little-endian order (zeros from 1) and 00 68 00 69 in big-endian (zeros
  // from 0).
  return zerosAt(1) || zerosAt(0);
}

}  // namespace

int SplitLines::take() {
  if (pending_ != EOF) {
    const int byte = pending_;
    pending_ = EOF;
    return byte;
  }
  const int byte = nextByte();
  // A replayed byte returned above, so it counts once. Exactly totalBytes bytes pass; the next one
  // fails.
  if (byte != EOF && ++total_ > limits_.totalBytes) {
    status_ = Result::failed("the text is longer than " + sizeText(limits_.totalBytes));
    return EOF;
  }
  return byte;
}

bool SplitLines::next(std::string& line) {
  line.clear();
  if (!status_.ok()) return false;
  bool any = false;
  for (int byte = take(); byte != EOF; byte = take()) {
    any = true;
    if (byte == '\n') break;
    if (byte == '\r') {
      const int after = take();
      // "a\rb" ends the line "a" and keeps the b to start the next one.
      if (after != '\n') pending_ = after;
      break;
    }
    // Tested before appending, so a line of exactly lineBytes passes; its line end is not counted.
    if (line.size() == limits_.lineBytes) {
      status_ = Result::failed("a line is longer than " + sizeText(limits_.lineBytes));
      return false;
    }
    line.push_back(static_cast<char>(byte));
  }
  // take() also returns EOF when the total is exceeded, and the line cut off there must not be
  // handed out.
  if (!status_.ok()) return false;
  // A blank line has read its line end, so only a call that got no byte at all counts as the end.
  if (!any) {
    status_ = readStatus();
    return false;
  }
  if (first_ && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, kByteOrderMark.size());
  if (first_ && looksLikeUtf16(line)) {
    status_ = Result::failed(
        "the file is UTF-16 (as Notepad's \"Unicode\" and Windows PowerShell 5's > write it): "
        "save it as UTF-8");
    return false;
  }
  first_ = false;
  return true;
}

int StreamLines::nextByte() {
  const std::istream::int_type byte = in_.get();
  // Bytes stay within 0 to 255, so 0xFF is not taken for the negative EOF.
  return byte == std::istream::traits_type::eof() ? EOF : static_cast<unsigned char>(byte);
}

Result StreamLines::readStatus() {
  // A normal end sets failbit too, so testing fail() would report it as an error.
  if (in_.bad()) return Result::failed("read error");
  return {};
}

FileLines::FileLines(std::FILE* file, TextLimits limits) : SplitLines(limits), file_(file) {
  // Text mode would end the input at a Ctrl-Z byte and rewrite line ends.
  readBytesAsTheyAre(file_);
}

int FileLines::nextByte() {
  errno = 0;
  return std::getc(file_);
}

Result FileLines::readStatus() {
  if (std::ferror(file_) == 0) return {};
  return Result::failed(errno != 0 ? systemReason(errno) : std::string("read error"));
}

OpenedText openTextFile(const std::filesystem::path& path, const TextLimits& limits,
                        std::string_view what) {
  const std::string name = path.string();
  const ResultOf<FileKind> kind = fileKind(path);
  if (!kind.ok()) {
    return {{nullptr, &std::fclose},
            Result::failed("cannot read " + escaped(name) + ": " + kind.reason())};
  }
  if (kind.value() == FileKind::missing) {
    return {{nullptr, &std::fclose},
            Result::failed("no " + std::string(what) + " at " + escaped(name))};
  }
  if (std::optional<std::string> problem = notAFile(kind.value(), name, what)) {
    return {{nullptr, &std::fclose}, Result::failed(*problem)};
  }
  std::error_code error;
  if (const std::uint64_t size = std::filesystem::file_size(path, error);
      !error && size > limits.totalBytes) {
    return {{nullptr, &std::fclose},
            Result::failed(escaped(name) + " is larger than " + sizeText(limits.totalBytes) +
                           ", more than this host reads")};
  }
  return open(name, "rb", "read");
}

OpenedText openForWriting(const std::filesystem::path& path, std::string_view what) {
  const std::string name = path.string();
  // When the system cannot tell, opening it says why.
  if (const ResultOf<FileKind> kind = fileKind(path); kind.ok()) {
    if (std::optional<std::string> problem = notAFile(kind.value(), name, what)) {
      return {{nullptr, &std::fclose}, Result::failed(*problem)};
    }
  }
  return open(name, "wb", "write");
}

}  // namespace kestav::host
