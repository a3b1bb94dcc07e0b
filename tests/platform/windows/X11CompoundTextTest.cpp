// COMPOUND_TEXT captions, as Xlib programs (xmessage) set them.

#include "platform/windows/X11CompoundText.h"

#include <gtest/gtest.h>

namespace {

TEST(X11CompoundTextTest, ReadsTheCharsetsXlibSwitchesTo) {
  const std::pair<std::string, std::string> cases[] = {
      // What xmessage -title gives for these texts in a UTF-8 locale.
      {"Connexion \xE9" "chou\xE9" "e \x1B-b\xA4\x1B-F\xD9", "Connexion échouée €Ω"},
      {"\x1B-L\xBF\xE0\xD8\xD2\xD5\xE2", "Привет"},
      {"\x1B$(BF|K\\8l", "日本語"},
      {"\x1B-b\xBCuvre", "Œuvre"},
      // Latin-1 is where GR starts; ESC ( B brings ASCII back to GL.
      {"caf\xE9\x1B-A\xE9\x1B(Bx", "cafééx"},
      // UTF-8 segments and direction marks.
      {"a\x1B%G\xE2\x82\xAC\x1B%@b\x9B" "1]c\x9B]", "a€bc"},
      // An extended segment in a charset named after the escape.
      {"\x1B%/1\x80\x8Ciso8859-15\x02\xA4", "€"},
  };
  for (const auto& [raw, utf8] : cases) EXPECT_EQ(CompoundTextToUtf8(raw), utf8) << utf8;
}

TEST(X11CompoundTextTest, WhatCannotBeReadBecomesReplacementCharacters) {
  EXPECT_EQ(CompoundTextToUtf8("a\x1B$(Z!!\x1B(Bb"), "a\uFFFDb");   // an unknown two-byte set
  EXPECT_EQ(CompoundTextToUtf8("a\x1B%G\xC3(\x1B%@"), "a\uFFFD");  // malformed UTF-8
  EXPECT_EQ(CompoundTextToUtf8("a\x1B"), "a");
  EXPECT_EQ(CompoundTextToUtf8("\x1B%/1\x80\x05none"), "\uFFFD");
}

}  // namespace
