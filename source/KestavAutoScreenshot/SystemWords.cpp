// Windows' own sentences for its errors: see SystemWords.h.
#include "SystemWords.h"

#include <cstdio>

#include "WideText.h"

namespace kestav {

std::string systemWords(DWORD error) {
  WCHAR words[256] = {};
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     words, static_cast<DWORD>(sizeof words / sizeof words[0]), nullptr);
  // A failed call returns 0, which gives an empty text, so callers test for emptiness and not for
  // an error.
  std::wstring text(words, length < 256 ? length : 0);
  // Takes off the whole tail in any order: "Access is denied." with its line end becomes "Access
  // is denied". The emptiness test must come first, as back() needs a character.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  return narrow(text);
}

std::string resultWords(HRESULT result) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(result));
  // The cast keeps the bits, so the lookup uses the same number that the text shows in
  // hexadecimal.
  const std::string words = systemWords(static_cast<DWORD>(result));
  if (words.empty()) return std::string("error ") + number;
  return words + " (" + number + ")";
}

}  // namespace kestav
