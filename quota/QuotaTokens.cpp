#include "quota/QuotaTokens.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// CR LF becomes LF, as reading the file in text mode did.
std::string TextModeLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    lines.push_back(text[i]);
  }
  return lines;
}

// One read of at most 259 characters, ending after a line break when one
// comes first; the last character read is then dropped, whatever it is.
std::vector<std::string> ReadLines(const std::string& text, std::size_t wanted) {
  std::vector<std::string> lines;
  std::size_t position = 0;
  while (lines.size() < wanted && position < text.size()) {
    std::size_t end = position;
    const std::size_t limit = position + (kQuotaLineBuffer - 1);
    while (end < text.size() && end < limit) {
      if (text[end++] == '\n') {
        break;
      }
    }
    lines.emplace_back(text, position, end - position - 1);
    position = end;
  }
  return lines;
}

}  // namespace

std::optional<QuotaTokens> ReadQuotaTokens(std::string_view fileText) {
  const std::vector<std::string> lines = ReadLines(TextModeLines(fileText), 8);
  if (lines.size() < 8) {
    return std::nullopt;
  }
  return QuotaTokens{lines[0], lines[1], lines[2], lines[3],
                     lines[4], lines[5], lines[6], lines[7]};
}

std::optional<QuotaTokens> ReadQuotaTokensFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  // Eight lines of at most 259 characters each (CR LF counted twice) is all we need.
  std::string text(8 * 2 * kQuotaLineBuffer, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return ReadQuotaTokens(text);
}
