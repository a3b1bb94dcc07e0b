#include "settings/Scramble.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScrambleTest, ChainsEachByteToThePreviousScrambledByte) {
  const std::string clear = "ab";
  const std::string scrambled = ScrambleText(clear);
  ASSERT_EQ(scrambled.size(), 2u);
  const auto s0 = static_cast<uint8_t>('a' ^ kScrambleKey);
  EXPECT_EQ(static_cast<uint8_t>(scrambled[0]), s0);
  EXPECT_EQ(static_cast<uint8_t>(scrambled[1]), static_cast<uint8_t>(s0 ^ 'b'));
}

TEST(ScrambleTest, AsciiTextsNeverScrambleToAZeroByte) {
  std::string every;
  for (int c = 1; c < 128; ++c) every += static_cast<char>(c);
  for (const std::string& clear : {every, std::string("aaaa"), std::string("\x7f\x01\x7f")}) {
    EXPECT_EQ(ScrambleText(clear).find('\0'), std::string::npos);
  }
}

TEST(ScrambleTest, RoundTripIncludingZeroBytesInTheScrambledForm) {
  const std::string cases[] = {
      "",
      "motdepasse",
      "Mot de passe à 8 caractères",
      "a\xC4\x80",          // "aĀ": the second scrambled byte is zero
      "a\xC4",              // last scrambled byte is zero
      std::string("\xA5", 1),  // first scrambled byte is zero
  };
  for (const std::string& clear : cases) {
    EXPECT_EQ(UnscrambleText(ScrambleText(clear)), clear) << clear;
  }
  EXPECT_EQ(ScrambleText("a\xC4\x80")[1], '\0');
}

}  // namespace
