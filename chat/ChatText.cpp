#include "chat/ChatText.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAsciiLetterOrDigit(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

// The C locale's white space: space, TAB, LF, VT, FF and CR.
bool IsWhiteSpace(unsigned char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

void AppendPercentByte(std::string& out, unsigned char byte) {
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

std::size_t EncodedByteSize(unsigned char byte) {
  return IsAsciiLetterOrDigit(byte) || IsWhiteSpace(byte) ? 1 : 3;
}

// Not the first byte of a character: a UTF-8 continuation byte, or the LF of a CR LF.
bool InsideCharacter(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  return (byte & 0xC0) == 0x80 || (byte == '\n' && at > 0 && text[at - 1] == '\r');
}

}  // namespace

std::string EncodeChatText(std::string_view typed) {
  std::string encoded;
  encoded.reserve(typed.size() * 3);
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const auto byte = static_cast<unsigned char>(typed[i]);
    if (IsAsciiLetterOrDigit(byte)) {
      encoded.push_back(static_cast<char>(byte));
    } else if (byte == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') {
      encoded += "\\n";
      ++i;
    } else if (IsWhiteSpace(byte)) {
      encoded.push_back('+');
    } else {
      AppendPercentByte(encoded, byte);
    }
  }
  return encoded;
}

std::string PercentEncodeQueryValue(std::string_view value) {
  std::string encoded;
  encoded.reserve(value.size() * 3);
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsAsciiLetterOrDigit(byte)) {
      encoded.push_back(c);
    } else {
      AppendPercentByte(encoded, byte);
    }
  }
  return encoded;
}

std::size_t EncodedChatTextSize(std::string_view typed) {
  std::size_t size = 0;
  for (const char c : typed) {
    size += EncodedByteSize(static_cast<unsigned char>(c));
  }
  return size;
}

std::size_t SendablePrefix(std::string_view typed, std::size_t room) {
  std::size_t size = 0;
  std::size_t end = 0;
  while (end < typed.size() && size + EncodedByteSize(static_cast<unsigned char>(typed[end])) <= room) {
    size += EncodedByteSize(static_cast<unsigned char>(typed[end]));
    ++end;
  }
  while (end > 0 && end < typed.size() && InsideCharacter(typed, end)) {
    --end;
  }
  return end;
}

std::vector<std::string> SplitIntoPosts(std::string_view typed, std::size_t room) {
  if (EncodedChatTextSize(typed) <= room) return {std::string(typed)};
  constexpr std::string_view kBreak = "\r\n";
  std::vector<std::string> posts;
  std::string post;  // whole lines so far
  const auto flush = [&] {
    // No post ends with a blank line: the cut stands for it.
    while (post.size() >= kBreak.size() && post.compare(post.size() - kBreak.size(), kBreak.size(), kBreak) == 0) {
      post.resize(post.size() - kBreak.size());
    }
    if (!post.empty()) posts.push_back(std::move(post));
    post.clear();
  };
  std::string_view rest = typed;
  while (!rest.empty()) {
    const std::size_t end = rest.find(kBreak);
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + kBreak.size());
    if (line.empty() && post.empty()) continue;  // no post begins with a blank line
    if (!post.empty() && EncodedChatTextSize(post) + EncodedChatTextSize(kBreak) + EncodedChatTextSize(line) <= room) {
      post.append(kBreak).append(line);
      continue;
    }
    flush();
    while (EncodedChatTextSize(line) > room) {
      std::size_t cut = SendablePrefix(line, room);
      if (cut == 0) {  // not one character fits: one goes all the same
        cut = 1;
        while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) ++cut;
      }
      posts.emplace_back(line.substr(0, cut));
      line.remove_prefix(cut);
    }
    post = std::string(line);
  }
  flush();
  return posts;
}
