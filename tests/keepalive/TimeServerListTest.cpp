#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "keepalive/TimeServerList.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows RowsOf(const TimeServerList& list) {
  Rows rows;
  for (const TimeServerRow& row : list.rows) {
    rows.push_back({row.address, row.label, row.domainName, row.location});
  }
  return rows;
}

const char kSeparated[] =
    "1 ntp.one.example (192.0.2.1)\n"
    "Location: Paris, France\n"
    "\n"
    "\n"
    "2 ntp.two.example (192.0.2.2)\n"
    "LOCATION: Lyon\n"
    "\n";
const char kPacked[] =
    "1 ntp.one.example (192.0.2.1)\n"
    "Location: Paris, France\n"
    "2 ntp.two.example (192.0.2.2)\n"
    "LOCATION: Lyon\n";

const Rows kTwoServers = {
    {"192.0.2.2 ", "2", "ntp.two.example", "Lyon"},
    {"192.0.2.1 ", "1", "ntp.one.example", "Paris, France"},
};

TEST(ReadTimeServerList, SeparatorLinesOrNoneGiveTheSameList) {
  for (const char* text : {kSeparated, kPacked}) {
    const TimeServerList list = ReadTimeServerList(text, "");
    EXPECT_EQ(RowsOf(list), kTwoServers) << text;
    EXPECT_EQ(list.selectedRow, 1) << "no match selects the file's first entry, at the bottom";
  }
  // Windows line ends read as in text mode.
  std::string crlf;
  for (const char* c = kSeparated; *c != '\0'; ++c) {
    crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
  }
  EXPECT_EQ(RowsOf(ReadTimeServerList(crlf, "")), kTwoServers);
}

TEST(ReadTimeServerList, ServerLineInTheLocationPlaceIsLost) {
  const TimeServerList list = ReadTimeServerList(
      "1 a.example (192.0.2.1)\n"
      "2 b.example (192.0.2.2)\n"
      "3 c.example (192.0.2.3)\n"
      "Location: Nantes\n",
      "");
  EXPECT_EQ(RowsOf(list), (Rows{{"192.0.2.3 ", "3", "c.example", "Nantes"},
                                {"192.0.2.1 ", "1", "a.example", ""}}));
}

TEST(ReadTimeServerList, EndOfFileRules) {
  struct Case {
    const char* name;
    std::string text;
    size_t rows;
  };
  const Case cases[] = {
      {"empty file", "", 0},
      {"one line without a line break", "1 a.example (192.0.2.1)", 0},
      {"one line with its line break", "1 a.example (192.0.2.1)\n", 1},
      {"location line without a line break", "1 a.example (192.0.2.1)\nLocation: X", 1},
      {"last server line without a line break",
       "1 a.example (192.0.2.1)\nLocation: X\n2 b.example (192.0.2.2)", 1},
      {"last server line with its line break",
       "1 a.example (192.0.2.1)\nLocation: X\n2 b.example (192.0.2.2)\n", 2},
      {"separators to the end", "1 a.example (192.0.2.1)\nLocation: X\n\n\n\n", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTimeServerList(c.text, "").rows.size(), c.rows) << c.name;
  }
  EXPECT_EQ(ReadTimeServerList("", "").selectedRow, -1);
}

TEST(ReadTimeServerList, LaterEntryWithTheSameAddressIsSelected) {
  const char text[] =
      "1 first.example (192.0.2.7)\nLocation: A\n"
      "2 other.example (192.0.2.8)\nLocation: B\n"
      "3 later.example (192.0.2.7)\nLocation: C\n"
      "4 last.example (192.0.2.9)\nLocation: D\n";
  const TimeServerList list = ReadTimeServerList(text, "192.0.2.7 ");
  ASSERT_EQ(list.rows.size(), 4u);
  EXPECT_EQ(list.selectedRow, 1);
  EXPECT_EQ(list.rows[1].domainName, "later.example");
  // Without its trailing space the stored address matches nothing.
  EXPECT_EQ(ReadTimeServerList(text, "192.0.2.7").selectedRow, 3);
}

TEST(ReadTimeServerList, ParenthesesOfTheAddressBecomeSpaces) {
  struct Case {
    const char* line;
    const char* address;
  };
  const Case cases[] = {
      {"1 a.example (192.0.2.1)", "192.0.2.1 "},
      {"1 a.example (192.0.2.1) (extra)", "192.0.2.1 "},
      {"1 a.example ( 192.0.2.1 )", "192.0.2.1"},
      {"1 a.example (192.0.2.1", "192.0.2.1"},
      {"1 a.example ((1)2)", " 1 2 "},
      {"1 a.example\t\t(192.0.2.1)", "192.0.2.1 "},
  };
  for (const Case& c : cases) {
    const TimeServerList list = ReadTimeServerList(std::string(c.line) + "\n", c.address);
    ASSERT_EQ(list.rows.size(), 1u) << c.line;
    EXPECT_EQ(list.rows[0].address, c.address) << c.line;
    EXPECT_EQ(list.selectedRow, 0);
  }
}

TEST(ReadTimeServerList, TokensALineLacksComeFromTheEntryBefore) {
  const TimeServerList list = ReadTimeServerList(
      "1 a.example (192.0.2.1)\nLocation: Paris\n"
      "2 b.example no-parenthesis\nnot a location\n"
      "3    \nLocation: Lille\n",
      "");
  EXPECT_EQ(RowsOf(list), (Rows{{"192.0.2.1 ", "3", "b.example", "Lille"},
                                {"192.0.2.1 ", "2", "b.example", "Paris"},
                                {"192.0.2.1 ", "1", "a.example", "Paris"}}));
}

TEST(ReadTimeServerList, LongLinesComeIn511CharacterPieces) {
  // The location line is cut after 511 characters; the rest (5 or more
  // characters) is read as the next server line.
  const std::string location = "Location: " + std::string(501, 'x');
  const TimeServerList list = ReadTimeServerList(
      "1 a.example (192.0.2.1)\n" + location + "y 9 z.example (192.0.2.9)\nLocation: Z\n", "");
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[1].location, std::string(501, 'x'));
  EXPECT_EQ(list.rows[0].label, "y");
  EXPECT_EQ(list.rows[0].domainName, "9");
  EXPECT_EQ(list.rows[0].address, "192.0.2.1 ");
  EXPECT_EQ(list.rows[0].location, "Z");
  // A piece shorter than five characters is a separator.
  const TimeServerList shortRest = ReadTimeServerList(
      "1 a.example (192.0.2.1)\n" + location + "abc\n2 b.example (192.0.2.2)\n", "");
  EXPECT_EQ(shortRest.rows.size(), 2u);
  EXPECT_EQ(shortRest.rows[0].domainName, "b.example");
}

TEST(ReadTimeServerList, FileOfMegabytesWithoutALineBreakComesInPieces) {
  // Pieces of blanks: each other one is a server line that keeps the first
  // line's tokens, the ones between are dropped location lines; the last,
  // short piece ends the file unlisted. The test's time-out stands for the
  // whole file being searched again for every piece.
  constexpr size_t kPieces = 64 * 1024 + 1;
  const std::string first = "1 a.example (192.0.2.1)";
  const std::string text = first + std::string(511 - first.size() + (kPieces - 2) * 511 + 100, ' ');
  const TimeServerList list = ReadTimeServerList(text, "");
  ASSERT_EQ(list.rows.size(), (kPieces - 1) / 2);
  const TimeServerList ends{{list.rows.front(), list.rows.back()}, 0};
  EXPECT_EQ(RowsOf(ends), (Rows(2, {"192.0.2.1 ", "1", "a.example", ""})));
}

TEST(ReadTimeServerListFile, ReadsAFileAndTellsAMissingOne) {
  const std::string path = testing::TempDir() + "NTPServeur-" + std::to_string(getpid()) + ".txt";
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(kPacked, file);
  std::fclose(file);
  const std::optional<TimeServerList> list = ReadTimeServerListFile(path, "192.0.2.2 ");
  std::remove(path.c_str());
  ASSERT_TRUE(list);
  EXPECT_EQ(RowsOf(*list), kTwoServers);
  EXPECT_EQ(list->selectedRow, 0);
  EXPECT_FALSE(ReadTimeServerListFile(path, ""));
}

}  // namespace
