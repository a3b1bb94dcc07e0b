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
