#include "chat/ChatReplies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Reply(const std::string& body) { return "HTTP/1.0 200 OK\r\nServer: t\r\n\r\n" + body; }

TEST(FindReplyBody, AfterTheBlankLineWithinTheLimit) {
  EXPECT_EQ(FindReplyBody(Reply("corps"), kChatReplyLimit), "corps");
  EXPECT_EQ(FindReplyBody(Reply(""), kChatReplyLimit), "");
  EXPECT_FALSE(FindReplyBody("HTTP/1.0 200 OK\r\nServer: t\r\n", kNoReplyLimit));
  EXPECT_FALSE(FindReplyBody("", kNoReplyLimit));

  const std::string head = "HTTP/1.0 200 OK\r\nX: " + std::string(1002, 'x') + "\r\n\r\n";
  ASSERT_EQ(head.size(), 1026u);
  EXPECT_FALSE(FindReplyBody(head + "L42", kChatReplyLimit));  // the blank line runs past byte 1024
  EXPECT_EQ(FindReplyBody(head + "L42", kNoReplyLimit), "L42");
  const std::string longBody = Reply(std::string(2000, 'b'));
  EXPECT_EQ(FindReplyBody(longBody, kChatReplyLimit)->size(), 1024u - (longBody.size() - 2000));
  // As text: the reply ends at its first zero byte.
  EXPECT_FALSE(FindReplyBody(std::string("HTTP/1.0 200\0\r\n\r\nL1", 19), kNoReplyLimit));

  HttpResponse empty{nullptr, 0};
  EXPECT_FALSE(FindReplyBody(empty, kChatReplyLimit));
}

TEST(ParseJoinReply, CursorFromTheEightCharactersAfterL) {
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {"L123456789", 12345678},  // nine digits: the first eight
      {"L:1234", 1234},
      {"L 1234", 1234},
      {"L12ab34", 12},
      {"L-5", 5},  // a sign is not a digit: it counts as a space
      {"L", 0},
      {"l1234", std::nullopt},
      {"X1234", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [body, cursor] : cases) {
    EXPECT_EQ(ParseJoinReply(body), cursor) << body;
  }
}

TEST(ParsePollReply, NickNamesThenRecords) {
  const ChatPollReply reply = ParsePollReply("ann#bob#<br>\n0#t#42#hi#ann#<br>\n");
  EXPECT_EQ(reply.nickNames, (std::vector<std::string>{"ann", "bob"}));
  ASSERT_EQ(reply.messages.size(), 1u);
  EXPECT_EQ(reply.messages[0].id, 42);
  EXPECT_EQ(reply.messages[0].line, "ann>hi\r\n");
  EXPECT_EQ(reply.cursor, 42);
}

TEST(ParsePollReply, RecordsLinesAndTheLastIdWins) {
  const ChatPollReply reply = ParsePollReply(
      "zoe#x<BR>\n"
      "1#2# 7#un\\ndeux#zoe#<Br>\n"
      "1#2#9#a#b#extra#<br>x"
      "1#2#-3#c#d#");  // no "<br>": no line, but the id was read
  EXPECT_EQ(reply.nickNames, std::vector<std::string>{"zoe"});  // "x" before "<br>" is no name
  ASSERT_EQ(reply.messages.size(), 2u);
  EXPECT_EQ(reply.messages[0].line, "zoe>un\r\ndeux\r\n");
  EXPECT_EQ(reply.messages[0].id, 7);
  EXPECT_EQ(reply.messages[1].line, "b>a\r\n");
  EXPECT_EQ(reply.cursor, -3);
}

TEST(ParsePollReply, ShortOrMissingParts) {
  const ChatPollReply namesOnly = ParsePollReply("ann#bob#");
  EXPECT_EQ(namesOnly.nickNames, (std::vector<std::string>{"ann", "bob"}));
  EXPECT_TRUE(namesOnly.messages.empty());
  EXPECT_FALSE(namesOnly.cursor);

  const ChatPollReply empty = ParsePollReply("");
  EXPECT_TRUE(empty.nickNames.empty());
  EXPECT_TRUE(empty.messages.empty());

  // A record of fewer than five fields shows nothing and leaks nothing into the next.
  const ChatPollReply shortRecord = ParsePollReply("<br>\n0#1#5#<br>\n0#1#6#t#u#<br>");
  ASSERT_EQ(shortRecord.messages.size(), 1u);
  EXPECT_EQ(shortRecord.messages[0].line, "u>t\r\n");
  EXPECT_EQ(shortRecord.cursor, 6);

  const ChatPollReply idWithoutDigits = ParsePollReply("<br>\n0#1#abc#t#u#<br>");
  EXPECT_EQ(idWithoutDigits.cursor, 0);
}

TEST(ParseAccountReply, SuccessFailureOrNothing) {
  const ChatAccountReply withId = ParseAccountReply("OK id=42");
  EXPECT_EQ(withId.outcome, ChatAccountReply::kSuccess);
  EXPECT_EQ(withId.accountId, 42);
  const ChatAccountReply bare = ParseAccountReply("OK 42");  // the number starts at the seventh character
  EXPECT_EQ(bare.outcome, ChatAccountReply::kSuccess);
  EXPECT_EQ(bare.accountId, 0);

  const ChatAccountReply failure = ParseAccountReply(" ERROR Pseudo déjà pris\r\n");
  EXPECT_EQ(failure.outcome, ChatAccountReply::kFailure);
  EXPECT_EQ(failure.message, "Pseudo déjà pris\r\n");

  for (const char* body : {"", "OK", "ERROR x", "ok 12345", " ERROR"}) {
    EXPECT_EQ(ParseAccountReply(body).outcome, ChatAccountReply::kNone) << body;
  }
}

}  // namespace
