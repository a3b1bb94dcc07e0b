#include "chat/ChatLink.h"

#include <gtest/gtest.h>

#include <string>

#include "chat/ChatText.h"
#include "chat/ChatUrls.h"
#include "http/HttpRequest.h"

namespace {

bool Fits(const ChatLink& link, const std::string& typed, int32_t poster, const std::string& password) {
  const auto parts = SplitHttpUrl(ChatPostUrl(link.chatHost, typed, poster, password));
  return parts && FormatGetRequest(*parts, link.userAgentText ? *link.userAgentText : kDefaultUserAgent);
}

TEST(ChatPostRoom, IsExactlyWhatTheRequestBufferLeavesForTheMessage) {
  const std::string userAgent = "AuthClient KOVRA(Jul 29 2001) 0050BA123456 0";
  struct Case {
    const std::string* userAgent;
    int32_t poster;
    std::string password;
  };
  const Case cases[] = {
      {&userAgent, 7, "secret"},
      {&userAgent, 2147483647, "pass word & #"},  // each byte of the password that is encoded takes three
      {nullptr, -1, ""},
  };
  std::size_t previous = 0;
  for (const Case& c : cases) {
    ChatLink link;
    link.chatHost = "chat.kovra.com";
    link.userAgentText = c.userAgent;
    const std::size_t room = ChatPostRoom(link, c.poster, c.password);
    EXPECT_GT(room, 700u);
    EXPECT_NE(room, previous);
    previous = room;
    const std::string fitting(room, 'a');
    EXPECT_TRUE(Fits(link, fitting, c.poster, c.password)) << room;
    EXPECT_FALSE(Fits(link, fitting + "a", c.poster, c.password)) << room;
    // Signs and accents count by their encoded size.
    std::string signs;
    while (EncodedChatTextSize(signs + "€") <= room) signs += "€";
    signs += std::string(room - EncodedChatTextSize(signs), 'a');
    EXPECT_TRUE(Fits(link, signs, c.poster, c.password));
    EXPECT_FALSE(Fits(link, signs + "&", c.poster, c.password));
  }
  ChatLink tooLong;
  tooLong.chatHost = "chat.kovra.com";
  EXPECT_EQ(ChatPostRoom(tooLong, 1, std::string(400, '&')), 0u);
}

TEST(ChatHttpOptions, ShortensTheProgramsTimeOutsAndKeepsTheRest) {
  HostAddressCache cache;
  HttpGetOptions program;
  program.cache = &cache;
  const HttpGetOptions chat = ChatHttpOptions(program);
  EXPECT_EQ(chat.connectTimeout, kChatConnectTimeout);
  EXPECT_EQ(chat.receiveTimeout, kChatReceiveTimeout);
  EXPECT_EQ(chat.exchangeTimeout, kChatExchangeTimeout);
  EXPECT_EQ(chat.lookupTimeout, kChatLookupTimeout);
  EXPECT_EQ(chat.cache, &cache);
  EXPECT_EQ(chat.maxReplyBytes, program.maxReplyBytes);

  HttpGetOptions quick;
  quick.exchangeTimeout = std::chrono::milliseconds(200);
  EXPECT_EQ(ChatHttpOptions(quick).exchangeTimeout, std::chrono::milliseconds(200));
}

}  // namespace
