#pragma once
// What the makers' site answers, read out of a raw reply (status line,
// headers and body, as HttpGet returns it).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "/myip.php": a body that begins with "[", a dotted address and "]", within
// the reply's first 1024 bytes. None for anything else, a bracketed text
// that is not an address included: the adapter's address then stays.
std::optional<uint32_t> PublicAddressOf(std::string_view reply);

struct BannerReply {
  std::string title;  // control characters as spaces, broken UTF-8 as U+FFFD
  std::string link;   // what a click on the banner opens
};

// "/display_title.php": a body of the title, "#" and the link. None without
// "#", and none when the link (its trailing white space left out) is neither
// empty nor a web or mail address: a link from the network is opened by a
// click, so a path or a command never becomes one.
std::optional<BannerReply> BannerOf(std::string_view reply);
