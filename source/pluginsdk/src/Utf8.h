// Wide text, as plug-ins may log it, turned into the console's UTF-8.
#pragma once

#include <string>

namespace kestav::sdk {

// UTF-16 where wchar_t has 16 bits (Windows), UTF-32 elsewhere. A lone
// surrogate or a value past U+10FFFF becomes U+FFFD, so the console never
// receives malformed UTF-8.
std::string toUtf8(const std::wstring& text);

}  // namespace kestav::sdk
