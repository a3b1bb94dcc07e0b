#include "quota/QuotaPageParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tokens shaped like an ISP page: a spacer cell keeps the next search, which
// starts past the day's end token by the day text's length, ahead of the volumes.
QuotaTokens PageTokens() {
  return QuotaTokens{"<table id=\"conso\">", "<tr><td>", "</td>", " ",
                     "<td class=\"in\">",     " Mo</td>", "<td class=\"out\">", " Mo</td>"};
}

std::string Row(const std::string& dayText, const std::string& in, const std::string& out) {
  std::string row = "<tr><td>" + dayText + "</td><td>----------------</td>";
  if (!in.empty()) {
    row += "<td class=\"in\">" + in + " Mo</td>";
  }
  if (!out.empty()) {
    row += "<td class=\"out\">" + out + " Mo</td>";
  }
  return row + "</tr>\n";
}

std::string Page(const std::string& rows) {
  return "<html><body><table id=\"conso\">\n" + rows + "</table></body></html>";
}

struct Parsed {
  int result;
  TrafficTable table;
};

Parsed Parse(const std::string& page, int month = 3) {
  Parsed parsed{0, {}};
  parsed.result = ParseQuotaPageWithTokens(page, month, PageTokens(), parsed.table);
  return parsed;
}

TEST(ParseQuotaPage, DaysWithoutRowsCarryTheLastDayBefore) {
  const Parsed parsed =
      Parse(Page(Row("Jour 1", "10", "2") + Row("Jour 2", "25", "4") + Row("Jour 5", "60", "9")));
  ASSERT_EQ(parsed.result, 3);
  const std::vector<std::pair<int, uint16_t>> expectedIn = {
      {1, 10}, {2, 25}, {3, 25}, {4, 25}, {5, 60}, {6, 60}, {31, 60}};
  for (const auto& [day, value] : expectedIn) {
    EXPECT_EQ(parsed.table.At(3, day).ispIn, value) << "day " << day;
  }
  EXPECT_EQ(parsed.table.At(3, 4).ispOut, 4);
  EXPECT_EQ(parsed.table.At(3, 31).ispOut, 9);
  EXPECT_EQ(parsed.table.At(2, 31).ispIn, 0);  // other months untouched
  EXPECT_EQ(parsed.table.At(3, 5).ownIn, 0);
}

TEST(ParseQuotaPage, VolumeOfALaterRowGoesToTheRowThatLacksIt) {
  // Day 1 has neither volume: the search runs on into day 2's row, whose
  // volumes land under day 1; day 2's row is passed over.
  const Parsed parsed = Parse(Page(Row("Jour 1", "", "") + Row("Jour 2", "7", "3")));
  EXPECT_EQ(parsed.result, 1);
  EXPECT_EQ(parsed.table.At(3, 1).ispIn, 7);
  EXPECT_EQ(parsed.table.At(3, 1).ispOut, 3);
  EXPECT_EQ(parsed.table.At(3, 2).ispIn, 7);  // carried, not read from its row
}

TEST(ParseQuotaPage, RowWithoutSentVolumeIsNotCounted) {
  const Parsed parsed = Parse(Page(Row("Jour 4", "12", "")));
  EXPECT_EQ(parsed.result, 0);
  EXPECT_EQ(parsed.table.At(3, 4).ispIn, 12);
  EXPECT_EQ(parsed.table.At(3, 5).ispIn, 0);  // no sent volume: no carrying either
}

TEST(ParseQuotaPage, MissingTableOrFirstRowYieldsNothing) {
  EXPECT_EQ(Parse("<html>" + Row("Jour 1", "1", "1") + "</html>").result, 0);
  const Parsed noRow = Parse(Page("<tr><th>Jour</th></tr>"));
  EXPECT_EQ(noRow.result, 0);
  EXPECT_EQ(noRow.table.At(3, 1).ispIn, 0);
}

TEST(ParseQuotaPage, MalformedRowsGiveTheirResult) {
  struct Case {
    const char* what;
    std::string page;
    int result;
  };
  const std::vector<Case> cases = {
      {"day text starts with a digit", Page(Row("5 mars", "1", "1")), kQuotaDayNotFound},
      {"day text without separator", Page(Row("Jour5", "1", "1")), kQuotaDayNotFound},
      {"empty day text", Page(Row("", "1", "1")), kQuotaDayNotFound},
      {"day 0", Page(Row("Jour 0", "1", "1")), kQuotaDayInvalid},
      {"day 32", Page(Row("Jour 32", "1", "1")), kQuotaDayInvalid},
      {"day not a number", Page(Row("Jour x", "1", "1")), kQuotaDayInvalid},
      {"no day end", Page("<tr><td>Jour 1"), kQuotaFirstTokenMissing},
      {"received not a number", Page(Row("Jour 1", "n/a", "1")), kQuotaInNotFound},
      {"sent not a number", Page(Row("Jour 1", "1", "-3")), kQuotaOutNotFound},
      {"no received end",
       Page("<tr><td>Jour 1</td><td>----------------</td><td class=\"in\">12"),
       kQuotaLastTokenMissing},
      {"no sent end",
       Page("<tr><td>Jour 1</td><td>----------------</td><td class=\"out\">12 Mo"),
       kQuotaLastTokenMissing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.page).result, c.result) << c.what;
  }
}

TEST(ParseQuotaPage, VolumesAreKeptIn16Bits) {
  const Parsed parsed = Parse(Page(Row("Jour 1", "70000", "65535")));
  EXPECT_EQ(parsed.table.At(3, 1).ispIn, static_cast<uint16_t>(70000));
  EXPECT_EQ(parsed.table.At(3, 1).ispOut, 65535);
  const Parsed huge = Parse(Page(Row("Jour 1", "99999999999999999999", "1")));
  EXPECT_EQ(huge.table.At(3, 1).ispIn, 0xFFFF);  // saturates, never overflows
}

TEST(ParseQuotaPage, SearchNeverRunsPastTheEndOfThePage) {
  // The next search would start past the page's end: the day text is longer
  // than what follows its end token.
  EXPECT_EQ(Parse("<table id=\"conso\"><tr><td>Jour 12 abcdefghij</td>").result, 0);
  // The page ends at its first zero byte.
  std::string page = Page(Row("Jour 1", "5", "5"));
  page.insert(page.find("<tr>"), 1, '\0');
  EXPECT_EQ(Parse(page).result, 0);
}

TEST(ParseQuotaPage, MessagesForEachResult) {
  const std::vector<std::pair<int, std::string>> messages = {
      {-1, "Erreur de lecture de Quotas.dat"}, {-2, "nDay invalide"},
      {-3, "nDay non trouvé"},                 {-4, "nIn invalide"},
      {-5, "nIn non trouvé"},                  {-6, "nOut invalide"},
      {-7, "nOut non trouvé"},                 {-8, "Token pFirst non trouvé"},
      {-9, "Token pLast non trouvé"},          {-10, "Erreur inconnue"},
      {-42, "Erreur inconnue"}};
  for (const auto& [result, text] : messages) {
    EXPECT_EQ(QuotaParseMessage(result), text) << result;
  }
}

}  // namespace
