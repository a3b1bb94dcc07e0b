#pragma once
// The eight search tokens of "quotas.dat" that cut the ISP's figures out of
// its quota page.

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct QuotaTokens {
  std::string tableStart;
  std::string rowStart;
  std::string dayEnd;
  std::string daySeparator;
  std::string inStart;
  std::string inEnd;
  std::string outStart;
  std::string outEnd;
};

inline constexpr const char* kQuotaFileName = "quotas.dat";
inline constexpr std::size_t kQuotaLineBuffer = 260;  // a line is read 259 characters at a time

// The tokens from the file's text: its first eight lines, each read up to its
// line break (at most 259 characters at a time) with its last character
// removed. CR LF counts as one line break, as a text-mode read gives it.
// None when the text has fewer than eight lines.
std::optional<QuotaTokens> ReadQuotaTokens(std::string_view fileText);

// The same from a file; none when it cannot be opened or is too short.
std::optional<QuotaTokens> ReadQuotaTokensFile(const std::string& path);
