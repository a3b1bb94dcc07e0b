#include "chat/ChatText.h"
#include "chat/ChatUrls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EncodeChatText, EachByteClass) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"a b", "a+b"},
      {"Az09", "Az09"},
      {"&", "%26"},
      {"un\r\ndeux", "un\\ndeux"},
      {"un\ndeux", "un+deux"},
      {"\r", "+"},
      {"\r\r\n", "+\\n"},
      {"\t\v\f", "+++"},
      {"é", "%C3%A9"},
      {"100%#+/?=", "100%25%23%2B%2F%3F%3D"},
      {std::string("a\0b", 3), "a%00b"},
      {"\xff", "%FF"},
  };
  for (const auto& [typed, encoded] : cases) {
    EXPECT_EQ(EncodeChatText(typed), encoded) << typed;
  }
}

TEST(EncodeChatText, SizeIsTheEncodedLengthAndAddsUpAcrossALineBreak) {
  for (const std::string typed : {"", "a b", "un\r\ndeux", "\r\r\n", "é€&+#", "x\r"}) {
    EXPECT_EQ(EncodedChatTextSize(typed), EncodeChatText(typed).size()) << typed;
  }
  EXPECT_EQ(EncodedChatTextSize("un\r") + EncodedChatTextSize("\ndeux"), EncodedChatTextSize("un\r\ndeux"));
}

TEST(SendablePrefix, LongestStartThatFitsEndsBetweenCharacters) {
  struct Case {
    std::string typed;
    std::size_t room;
    std::string kept;
  };
  const Case cases[] = {
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"abc", 0, ""},
      {"a€", 9, "a"},       // € is three bytes, nine encoded characters
      {"a€", 10, "a€"},
      {"aé", 6, "a"},       // é would be cut after its first byte
      {"a\r\nb", 2, "a"},  // not between CR and LF
      {"a\r\nb", 3, "a\r\n"},
      {"a\rb", 2, "a\r"},   // a lone CR is a character of its own
      {"&&", 5, "&"},
  };
  for (const Case& c : cases) {
    const std::size_t kept = SendablePrefix(c.typed, c.room);
    EXPECT_EQ(c.typed.substr(0, kept), c.kept) << c.typed << " in " << c.room;
    EXPECT_LE(EncodedChatTextSize(c.typed.substr(0, kept)), c.room);
  }
}

// Texts that came back to the input box together may need more than one
// post: cut at the line breaks, none lost, each post within the room.
TEST(SplitIntoPosts, OnePostWhenItFitsElseWholeLinesPerPost) {
  const struct {
    std::string typed;
    std::size_t room;
    std::vector<std::string> posts;
  } cases[] = {
      {"", 10, {""}},                                   // an empty message is posted too
      {"un\r\ndeux", 8, {"un\r\ndeux"}},                // fits: as typed ("un\\ndeux" is 8)
      {"un\r\ndeux\r\ntrois", 10, {"un\r\ndeux", "trois"}},
      {"un\r\n\r\ndeux", 5, {"un", "deux"}},           // the blank line where it is cut goes
      {"un\r\n\r\ndeux\r\ntrois", 10, {"un\r\n\r\ndeux", "trois"}},  // within a post it stays
      {"abcdefghij\r\nk", 4, {"abcd", "efgh", "ij", "k"}},  // a line longer than a post
      {"éé", 6, {"é", "é"}},                            // cut between characters ("é" is 6)
      {"é", 3, {"é"}},                                  // not one fits: one goes all the same
  };
  for (const auto& c : cases) {
    const std::vector<std::string> posts = SplitIntoPosts(c.typed, c.room);
    EXPECT_EQ(posts, c.posts) << c.typed;
    for (const std::string& post : posts) {
      if (post != "é") {
        EXPECT_LE(EncodedChatTextSize(post), c.room) << c.typed;
      }
    }
  }
}

TEST(ChatUrls, TheSevenRequests) {
  EXPECT_EQ(ChatJoinUrl("chat.test", 42),
            "http://chat.test/kovramessager/kovramessager_user_in.php?connect=1&idc=42");
  EXPECT_EQ(ChatLeaveUrl("chat.test", -1),
            "http://chat.test/kovramessager/kovramessager_user_in.php?connect=2&idc=-1");
  EXPECT_EQ(ChatPollUrl("chat.test", 1234),
            "http://chat.test/kovramessager/kovramessager_out.php?depuis=1234");
  EXPECT_EQ(ChatPresenceUrl("chat.test", 7), "http://chat.test/kovramessager/pingmessager.php?idc=7");
  EXPECT_EQ(ChatPostUrl("chat.test", "salut à tous\r\n", 7, "p&ss w"),
            "http://chat.test/kovramessager/kovramessager_in.php"
            "?message=salut+%C3%A0+tous\\n&poster=7&password=p%26ss%20w");
  EXPECT_EQ(ChatPostUrl("chat.test", "", 7, "pw"),
            "http://chat.test/kovramessager/kovramessager_in.php?message=&poster=7&password=pw");
  EXPECT_EQ(ChatRegisterUrl("www.test", "Zoé #1", "a+b", "zoe@exemple.fr"),
            "http://www.test/kovramessager/kovramessager_user_in.php"
            "?nom=Zo%C3%A9%20%231&password=a%2Bb&email=zoe%40exemple%2Efr");
  // The new password goes as "password", the old one as "newpassword".
  EXPECT_EQ(ChatChangePasswordUrl("www.test", "zoe", "nouveau", "ancien%"),
            "http://www.test/kovramessager/kovramessager_user_in.php"
            "?update=zoe&password=nouveau&newpassword=ancien%25");
}

}  // namespace
