// The chat and account stand-ins, asked with the program's own request URLs,
// answer in forms that the program's own reply parsers read as meant.
#include <gtest/gtest.h>

#include <string>

#include "chat/ChatReplies.h"
#include "chat/ChatUrls.h"
#include "tests/testbed/support/StandinProcess.h"

namespace {

constexpr const char* kChatHost = "chat.kovra.com";
constexpr const char* kAccountHost = "www.kovra.com";

class ChatStandinTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(servers_.ready()) << servers_.failure(); }

  // The raw reply to the program's URL, sent to the server of its host.
  std::string Ask(const std::string& url) {
    const std::string prefix = "http://";
    const std::string rest = url.substr(prefix.size());
    const std::string host = rest.substr(0, rest.find('/'));
    const int port = servers_.port(host == kChatHost ? "chat" : "site");
    return LoopbackGet(port, rest.substr(host.size()), host);
  }

  ChatAccountReply Account(const std::string& url) {
    const std::string reply = Ask(url);
    const auto body = FindReplyBody(reply, kChatReplyLimit);
    return ParseAccountReply(body.value_or(""));
  }

  ChatPollReply Poll(int32_t depuis) {
    const std::string reply = Ask(ChatPollUrl(kChatHost, depuis));
    return ParsePollReply(FindReplyBody(reply, kNoReplyLimit).value_or(""));
  }

  int32_t Register(const std::string& nick, const std::string& password) {
    const auto reply = Account(ChatRegisterUrl(kAccountHost, nick, password, nick + "@exemple.fr"));
    EXPECT_EQ(reply.outcome, ChatAccountReply::kSuccess) << nick << ": " << reply.message;
    return reply.accountId;
  }

  StandinProcess servers_{{"site", "chat"}};
};

TEST_F(ChatStandinTest, RegisterAndChangePasswordAnswerOkWithTheIdOrAnErrorInFrench) {
  const int32_t zoe = Register("zoé", "pass word");
  EXPECT_GT(zoe, 0);
  EXPECT_NE(Register("bob", "b"), zoe);

  struct Case {
    std::string url;
    ChatAccountReply::Outcome outcome;
  };
  const Case cases[] = {
      {ChatRegisterUrl(kAccountHost, "ZOÉ", "x", ""), ChatAccountReply::kFailure},
      {ChatRegisterUrl(kAccountHost, "a b", "x", ""), ChatAccountReply::kFailure},
      {ChatRegisterUrl(kAccountHost, "carl", "", ""), ChatAccountReply::kFailure},
      {ChatChangePasswordUrl(kAccountHost, "zoé", "neuf", "faux"), ChatAccountReply::kFailure},
      {ChatChangePasswordUrl(kAccountHost, "personne", "neuf", "pass word"), ChatAccountReply::kFailure},
      {ChatChangePasswordUrl(kAccountHost, "zoé", "neuf", "pass word"), ChatAccountReply::kSuccess},
  };
  for (const auto& c : cases) {
    const auto reply = Account(c.url);
    EXPECT_EQ(reply.outcome, c.outcome) << c.url;
    if (c.outcome == ChatAccountReply::kFailure) {
      EXPECT_FALSE(reply.message.empty()) << c.url;
    } else {
      EXPECT_EQ(reply.accountId, zoe) << c.url;
    }
  }
}

TEST_F(ChatStandinTest, JoinPostAndPollGiveTheCursorTheNicksAndTheLines) {
  const int32_t zoe = Register("zoé", "secret");
  // A first join starts before the house's welcome message, so that it shows.
  const auto joined = ParseJoinReply(
      FindReplyBody(Ask(ChatJoinUrl(kChatHost, zoe)), kChatReplyLimit).value_or(""));
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, 0);

  Ask(ChatPostUrl(kChatHost, "Bonjour à tous,\r\nça va ? 100% & #1 <br>", zoe, "secret"));
  Ask(ChatPostUrl(kChatHost, "perdu", zoe, "mauvais"));
  Ask(ChatPresenceUrl(kChatHost, zoe));

  const ChatPollReply fresh = Poll(*joined);
  EXPECT_EQ(fresh.nickNames, std::vector<std::string>{"zoé"});
  ASSERT_EQ(fresh.messages.size(), 2u);
  EXPECT_EQ(fresh.messages[0].line.rfind("Kovra>", 0), 0u) << fresh.messages[0].line;
  EXPECT_EQ(fresh.messages[1].id, fresh.messages[0].id + 1);
  EXPECT_EQ(fresh.messages[1].line, "zoé>Bonjour à tous,\r\nça va ? 100% & ♯1 < br>\r\n");
  EXPECT_EQ(fresh.cursor, fresh.messages[1].id);

  // A later join leaves the cursor to the program.
  EXPECT_FALSE(ParseJoinReply(
      FindReplyBody(Ask(ChatJoinUrl(kChatHost, zoe)), kChatReplyLimit).value_or("")));

  Ask(ChatLeaveUrl(kChatHost, zoe));
  const ChatPollReply after = Poll(*fresh.cursor);
  EXPECT_TRUE(after.nickNames.empty());
  EXPECT_TRUE(after.messages.empty());
  EXPECT_FALSE(after.cursor);
}

}  // namespace
