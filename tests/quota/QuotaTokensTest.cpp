#include "quota/QuotaTokens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReadQuotaTokens, EightLinesInOrderWithSpacesKept) {
  const auto tokens = ReadQuotaTokens("TS\nRS\nDE\n \nIS \nIE\nOS\nOE\nignored\n");
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->tableStart, "TS");
  EXPECT_EQ(tokens->rowStart, "RS");
  EXPECT_EQ(tokens->dayEnd, "DE");
  EXPECT_EQ(tokens->daySeparator, " ");
  EXPECT_EQ(tokens->inStart, "IS ");
  EXPECT_EQ(tokens->inEnd, "IE");
  EXPECT_EQ(tokens->outStart, "OS");
  EXPECT_EQ(tokens->outEnd, "OE");
}

TEST(ReadQuotaTokens, CrLfIsOneLineBreak) {
  const auto tokens = ReadQuotaTokens("TS\r\nRS\r\nDE\r\n-\r\nIS\r\nIE\r\nOS\r\nOE\r\n");
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->tableStart, "TS");
  EXPECT_EQ(tokens->outEnd, "OE");
}

TEST(ReadQuotaTokens, LastLineWithoutBreakLosesItsLastCharacter) {
  const auto tokens = ReadQuotaTokens("TS\nRS\nDE\n-\nIS\nIE\nOS\n</td>");
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->outEnd, "</td");
}

TEST(ReadQuotaTokens, FewerThanEightLinesIsUnreadable) {
  EXPECT_FALSE(ReadQuotaTokens(""));
  EXPECT_FALSE(ReadQuotaTokens("TS\nRS\nDE\n-\nIS\nIE\nOS\n"));
}

TEST(ReadQuotaTokens, LongLineIsReadInPiecesOf259) {
  const std::string longLine(300, 'x');
  const auto tokens = ReadQuotaTokens(longLine + "\nRS\nDE\n-\nIS\nIE\nOS\n");
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->tableStart, std::string(258, 'x'));  // 259 read, the last dropped
  EXPECT_EQ(tokens->rowStart, std::string(41, 'x'));     // the rest of the line
  EXPECT_EQ(tokens->outEnd, "OS");
}

}  // namespace
