#include "session/SiteReplies.h"

#include <algorithm>
#include <array>

#include "session/AddressText.h"
#include "session/AolTexts.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::size_t kAddressReplyWindow = 1024;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::array<std::string_view, 4> kLinkSchemes = {"http://", "https://", "mailto:", "mail:"};

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the well-formed UTF-8 character at the start of text, or 0.
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t n = Utf8CharacterLength(text);
    if (n == 0) {
      out += kReplacement;
      text.remove_prefix(1);
    } else {
      if (n == 1 && IsControl(static_cast<unsigned char>(text[0]))) {
        out += ' ';
      } else {
        out += text.substr(0, n);
      }
      text.remove_prefix(n);
    }
  }
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = Utf8CharacterLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

bool IsOpenableLink(std::string_view link) {
  if (link.empty()) return true;
  const bool hasScheme = std::any_of(kLinkSchemes.begin(), kLinkSchemes.end(),
                                     [&](std::string_view scheme) { return BeginsWith(link, scheme); });
  const bool plain = std::none_of(link.begin(), link.end(), [](char c) {
    return c == ' ' || IsControl(static_cast<unsigned char>(c));
  });
  return hasScheme && plain && IsWellFormedUtf8(link);
}

std::string_view WithoutTrailingSpace(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::optional<uint32_t> PublicAddressOf(std::string_view reply) {
  const std::size_t n = std::min(reply.size(), kAddressReplyWindow);
  std::size_t bodyAt = n;
  for (std::size_t j = 0; j < n; ++j) {
    if (reply.substr(j, kHeaderEnd.size()) == kHeaderEnd) {
      bodyAt = j;
      break;
    }
  }
  bodyAt += kHeaderEnd.size();
  if (bodyAt >= reply.size() || reply[bodyAt] != '[') return std::nullopt;
  const std::size_t close = reply.substr(0, n).find(']', bodyAt);
  if (close == std::string_view::npos) return std::nullopt;
  return ParseDottedAddress(reply.substr(bodyAt + 1, close - bodyAt - 1));
}

std::optional<BannerReply> BannerOf(std::string_view reply) {
  const std::size_t headerEnd = reply.find(kHeaderEnd);
  if (headerEnd == std::string_view::npos) return std::nullopt;
  const std::string_view body = reply.substr(headerEnd + kHeaderEnd.size());
  const std::size_t hash = body.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  const std::string_view link = WithoutTrailingSpace(body.substr(hash + 1));
  if (!IsOpenableLink(link)) return std::nullopt;
  return BannerReply{PrintableText(body.substr(0, hash)), std::string(link)};
}
