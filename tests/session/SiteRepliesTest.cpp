// What the makers' two pages answer, read out of raw replies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netinfo/Ipv4.h"
#include "session/SiteReplies.h"

namespace {

const std::string kHead = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

TEST(SiteReplies, PublicAddressIsTheBracketedAddressThatStartsTheBody) {
  struct Case {
    std::string reply;
    std::optional<uint32_t> address;
  };
  const std::vector<Case> cases = {
      {kHead + "[10.1.2.3]", Ipv4Address(10, 1, 2, 3)},
      {kHead + "[198.51.100.10]\n<!-- served -->", Ipv4Address(198, 51, 100, 10)},
      {"\r\n\r\n[10.1.2.3]", Ipv4Address(10, 1, 2, 3)},
      {kHead + "[garbage]", std::nullopt},  // no address: the adapter's stays
      {kHead + "[999.1.2.3]", std::nullopt},
      {kHead + "[10.1.2.3\x01]", std::nullopt},
      {kHead + "[\xC3\x28" "10.1.2.3]", std::nullopt},
      {kHead + "[10.1.2.3", std::nullopt},
      {kHead + " [10.1.2.3]", std::nullopt},
      {kHead + "10.1.2.3", std::nullopt},
      {kHead, std::nullopt},
      {"", std::nullopt},
      {"[10.1.2.3]", std::nullopt},  // no header end
      {kHead + "[" + std::string(2000, '1') + "]", std::nullopt},
      // The closing bracket must lie within the first 1024 bytes.
      {std::string(1010, 'x') + "\r\n\r\n[10.1.2.3]", Ipv4Address(10, 1, 2, 3)},  // "]" is byte 1023
      {std::string(1011, 'x') + "\r\n\r\n[10.1.2.3]", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PublicAddressOf(c.reply), c.address) << c.reply.substr(0, 80);
}

TEST(SiteReplies, BannerIsTheTitleAndTheLinkAroundTheFirstHash) {
  struct Case {
    std::string body;
    std::optional<std::string> title;
    std::string link;
  };
  const std::vector<Case> cases = {
      {"Hello#mail:x", "Hello", "mail:x"},
      {"Bienvenue sur le réseau#http://www.kovra.com/index.php?orvandile=1", "Bienvenue sur le réseau",
       "http://www.kovra.com/index.php?orvandile=1"},
      {"Nouvelle version#HTTPS://kovra.com/#notes\r\n", "Nouvelle version", "HTTPS://kovra.com/#notes"},
      {"Sans lien#", "Sans lien", ""},
      {"#mailto:support@kovra.com", "", "mailto:support@kovra.com"},
      {"Ligne\tun\r\ndeux\x7F#http://a", "Ligne un  deux ", "http://a"},
      {"Mal \xC3\x28" "form\xE9#http://a", "Mal \xEF\xBF\xBD(form\xEF\xBF\xBD", "http://a"},
      {"Hello", std::nullopt, ""},
      {"", std::nullopt, ""},
      // A link that is no web or mail address changes nothing.
      {"Cliquez#/usr/bin/xterm", std::nullopt, ""},
      {"Cliquez#file:///etc/passwd", std::nullopt, ""},
      {"Cliquez#http://a b", std::nullopt, ""},
      {"Cliquez#http://a\x01", std::nullopt, ""},
      {"Cliquez#http://\xC3\x28", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto banner = BannerOf(kHead + c.body);
    ASSERT_EQ(banner.has_value(), c.title.has_value()) << c.body;
    if (!banner) continue;
    EXPECT_EQ(banner->title, *c.title) << c.body;
    EXPECT_EQ(banner->link, c.link) << c.body;
  }
  EXPECT_FALSE(BannerOf("Hello#mail:x")) << "no header end: no body";
}

}  // namespace
