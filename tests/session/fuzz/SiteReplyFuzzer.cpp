// The makers' site's replies of any bytes: the public address and the banner.
// A banner's link is one a click may open (a web or mail address, or none);
// its title carries no control character.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "session/AolTexts.h"
#include "session/SiteReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (const std::optional<uint32_t> address = PublicAddressOf(reply)) {
    // What was read is an address as it was sent, within the reply's first kilobyte.
    char text[16];
    const auto* octets = reinterpret_cast<const unsigned char*>(&*address);
    std::snprintf(text, sizeof text, "[%u.%u.%u.%u]", octets[0], octets[1], octets[2], octets[3]);
    if (reply.substr(0, 1024).find(text) == std::string_view::npos) __builtin_trap();
  }
  if (const std::optional<BannerReply> banner = BannerOf(reply)) {
    const std::string_view link = banner->link;
    const bool openable = link.empty() || BeginsWith(link, "http://") || BeginsWith(link, "https://") ||
                          BeginsWith(link, "mailto:") || BeginsWith(link, "mail:");
    if (!openable || link.find_first_of(" \t\r\n") != std::string_view::npos) __builtin_trap();
    const bool control = std::any_of(banner->title.begin(), banner->title.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control) __builtin_trap();
  }
  return 0;
}
