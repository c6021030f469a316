// Command lines from a file or standard input, read as bytes.
#include "LineReader.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace kestav::host {

FileLines::FileLines(std::FILE* file) : file_(file) {
#if defined(_WIN32)
  // Text mode would end the input at a Ctrl-Z byte and rewrite line ends.
  _setmode(_fileno(file_), _O_BINARY);
#endif
}

bool FileLines::next(std::string& line) {
  line.clear();
  if (failure_) return false;
  errno = 0;
  for (int c = std::getc(file_); c != EOF; c = std::getc(file_)) {
    if (c == '\n') return true;
    if (line.size() == kLongestLine) {
      failure_ = "a line is longer than " + std::to_string(kLongestLine) + " bytes";
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  if (std::ferror(file_) != 0) {
    failure_ = errno != 0 ? std::strerror(errno) : "read error";
    return false;
  }
  // The last line may lack its end.
  return !line.empty();
}

}  // namespace kestav::host
