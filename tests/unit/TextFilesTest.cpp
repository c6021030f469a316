// The host's text reader at its limits: a line of exactly the line limit and
// a text of exactly the total are read whole; one byte more is refused, from
// a stream and from a file alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ModuleSupport.h"
#include "TextFiles.h"

namespace kestav::test {
namespace {

constexpr host::TextLimits kLimits{std::uint64_t{1} << 20, std::size_t{4} << 10};

// `count` lines of `length` bytes each, every one ending in LF.
std::string linesOf(std::size_t count, std::size_t length) {
  std::string text;
  for (std::size_t index = 0; index < count; ++index) text += std::string(length, 'x') + '\n';
  return text;
}

struct Read {
  std::vector<std::string> lines;
  std::string failure;  // empty: read to the end
};

Read readAll(host::LineReader& reader) {
  Read read;
  for (std::string line; reader.next(line);) read.lines.push_back(line);
  read.failure = reader.status().reason();
  return read;
}

TEST(LineReader, TakesTextUpToItsLimitsAndNotOneByteMore) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t lines;    // read before the end or the failure
    std::string failure;  // empty: read whole
  };
  const std::string kLongLine = "a line is longer than 4 KiB";
  const std::string kLongText = "the text is longer than 1 MiB";
  const Case kCases[] = {
      {"a line of exactly 4 KiB", std::string(4096, 'x'), 1, ""},
      {"a line of exactly 4 KiB and its CRLF", std::string(4096, 'x') + "\r\n", 1, ""},
      {"a line of one byte more", std::string(4097, 'x'), 0, kLongLine},
      {"exactly 1 MiB", linesOf(256, 4095), 256, ""},
      {"1 MiB and one byte", linesOf(256, 4095) + "x", 256, kLongText},
  };
  ScratchFolder folder("kestav-lines");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::istringstream stream(c.text);
    host::StreamLines fromStream(stream, kLimits);
    const Read streamed = readAll(fromStream);
    EXPECT_EQ(streamed.lines.size(), c.lines);
    EXPECT_EQ(streamed.failure, c.failure);
    for (const std::string& line : streamed.lines) EXPECT_LE(line.size(), kLimits.lineBytes);

    // A file that is too large is refused by its size before a byte is read.
    const std::filesystem::path file = folder.path() / "text.txt";
    std::ofstream(file, std::ios::binary) << c.text;
    const host::OpenedText opened = host::openTextFile(file, kLimits, "script");
    if (c.failure == kLongText) {
      EXPECT_FALSE(opened.result.ok());
      EXPECT_NE(opened.result.reason().find("is larger than 1 MiB"), std::string::npos)
          << opened.result.reason();
      continue;
    }
    ASSERT_TRUE(opened.result.ok()) << opened.result.reason();
    host::FileLines fromFile(opened.file.get(), kLimits);
    const Read read = readAll(fromFile);
    EXPECT_EQ(read.lines.size(), c.lines);
    EXPECT_EQ(read.failure, c.failure);
  }
}

}  // namespace
}  // namespace kestav::test
