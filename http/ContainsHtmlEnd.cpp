#include <cstring>

#include "http/HttpGet.h"

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool ContainsHtmlEnd(const char* bytes, int32_t count) {
  static constexpr char kHtmlEnd[] = "</html>";
  constexpr std::size_t kLength = sizeof kHtmlEnd - 1;
  if (count == 0) {
    return true;
  }
  if (bytes == nullptr || count < static_cast<int32_t>(kLength)) {
    return false;
  }
  const char* const lastStart = bytes + (count - static_cast<int32_t>(kLength));
  for (const char* at = bytes; at <= lastStart; ++at) {
    at = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(lastStart - at) + 1));
    if (at == nullptr) {
      return false;
    }
    std::size_t matched = 1;
    while (matched < kLength && AsciiLower(at[matched]) == kHtmlEnd[matched]) {
      ++matched;
    }
    if (matched == kLength) {
      return true;
    }
  }
  return false;
}
