#include "keepalive/TimeServerList.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Lines come in pieces of at most this many characters, as fgets with a
// 512-byte buffer gives them.
constexpr size_t kMaxLineChars = 511;
// Lines shorter than this (line end counted) separate entries.
constexpr size_t kSeparatorLineChars = 5;
constexpr std::string_view kLocationPrefix = "Location: ";

// A text-mode file read line by line: CR LF is one line end; a read that
// finds nothing leaves the last line in place and meets the end of the file.
class LineReader {
 public:
  explicit LineReader(std::string_view fileText) {
    text_.reserve(fileText.size());
    for (size_t i = 0; i < fileText.size(); ++i) {
      if (fileText[i] == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n') {
        continue;
      }
      text_.push_back(fileText[i]);
    }
  }

  void Read() {
    if (position_ >= text_.size()) {
      endOfFile_ = true;
      return;
    }
    // Only the piece is searched: a file without line breaks stays linear.
    const std::string_view piece = std::string_view(text_).substr(position_, kMaxLineChars);
    const size_t newline = piece.find('\n');
    size_t length = piece.size();
    if (newline != std::string_view::npos) {
      length = newline + 1;
    } else if (piece.size() < kMaxLineChars) {
      // The file ran out before a line end or a full buffer.
      endOfFile_ = true;
    }
    line_.assign(text_, position_, length);
    position_ += length;
  }

  // The line as C string functions see it: up to its first NUL byte.
  std::string_view line() const {
    const std::string_view line = line_;
    return line.substr(0, line.find('\0'));
  }
  bool endOfFile() const { return endOfFile_; }

 private:
  std::string text_;
  size_t position_ = 0;
  std::string line_;
  bool endOfFile_ = false;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  void SkipBlanks() {
    while (position_ < text_.size() && IsBlank(text_[position_])) {
      ++position_;
    }
  }
  // A run of non-blank characters after optional blanks; false at the end.
  bool Token(std::string& token) {
    SkipBlanks();
    const size_t start = position_;
    while (position_ < text_.size() && !IsBlank(text_[position_])) {
      ++position_;
    }
    if (position_ == start) {
      return false;
    }
    token.assign(text_.substr(start, position_ - start));
    return true;
  }
  bool Literal(char c) {
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// "%s %s (%s)": the tokens a line lacks keep their values.
void ScanServerLine(std::string_view line, TimeServerRow& entry) {
  Scanner scanner(line);
  if (!scanner.Token(entry.label) || !scanner.Token(entry.domainName)) {
    return;
  }
  scanner.SkipBlanks();
  if (scanner.Literal('(')) {
    scanner.Token(entry.address);
  }
}

bool StartsWithLocation(std::string_view line) {
  if (line.size() < kLocationPrefix.size()) {
    return false;
  }
  for (size_t i = 0; i < kLocationPrefix.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(line[i]) != lower(kLocationPrefix[i])) {
      return false;
    }
  }
  return true;
}

std::string LocationOf(std::string_view line) {
  std::string_view rest = line.substr(kLocationPrefix.size());
  if (!rest.empty() && rest.back() == '\n') {
    rest.remove_suffix(1);
  }
  return std::string(rest);
}

}  // namespace

TimeServerList ReadTimeServerList(std::string_view fileText, std::string_view timeServer) {
  TimeServerList list;
  LineReader reader(fileText);
  reader.Read();
  if (reader.endOfFile()) {
    return list;
  }
  TimeServerRow entry;  // what a line lacks comes from the entry before
  int entries = 0;
  int selectedEntry = 0;
  do {
    ScanServerLine(reader.line(), entry);
    std::replace(entry.address.begin(), entry.address.end(), '(', ' ');
    std::replace(entry.address.begin(), entry.address.end(), ')', ' ');

    reader.Read();
    if (StartsWithLocation(reader.line())) {
      entry.location = LocationOf(reader.line());
    }
    if (entry.address == timeServer) {
      selectedEntry = entries;
    }
    list.rows.push_back(entry);

    do {
      reader.Read();
    } while (reader.line().size() < kSeparatorLineChars && !reader.endOfFile());
    ++entries;
  } while (!reader.endOfFile());

  // Each entry went in at the top of the list.
  std::reverse(list.rows.begin(), list.rows.end());
  list.selectedRow = entries - selectedEntry - 1;
  return list;
}

std::optional<TimeServerList> ReadTimeServerListFile(const std::string& path,
                                                     std::string_view timeServer) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ReadTimeServerList(text, timeServer);
}
