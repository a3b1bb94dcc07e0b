// The quota page tokens shipped beside the program cut the ISP stand-in's
// pages into the very figures the site holds, for every month.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "quota/QuotaPageParser.h"
#include "quota/QuotaTokens.h"
#include "quota/TrafficTable.h"
#include "tests/testbed/support/StandinProcess.h"
#include "tests/testbed/support/Paths.h"

namespace {

struct DayFigures {
  int day, received, sent;
};

std::string Body(const std::string& reply) {
  const auto blank = reply.find("\r\n\r\n");
  return blank == std::string::npos ? std::string() : reply.substr(blank + 4);
}

std::vector<DayFigures> SiteFigures(int port, const std::string& modem, int month) {
  std::istringstream lines(Body(LoopbackGet(
      port, "/NCabonnes/figures.txt?modem=" + modem + "&detailmois=" + std::to_string(month),
      "www.numericable.fr")));
  std::vector<DayFigures> figures;
  DayFigures row{};
  while (lines >> row.day >> row.received >> row.sent) figures.push_back(row);
  return figures;
}

std::string ShippedQuotaFile() {
  return TestbedBinaryDir() + "/bin/quotas.dat";
}

TEST(ShippedQuotaFile, CutsTheIspPagesIntoTheFiguresTheSiteHolds) {
  StandinProcess site({"isp"});
  ASSERT_TRUE(site.ready()) << site.failure();
  const auto tokens = ReadQuotaTokensFile(ShippedQuotaFile());
  ASSERT_TRUE(tokens) << ShippedQuotaFile();

  for (const std::string modem : {"0012345678", "0099887766"}) {
    TrafficTable table;
    for (int month = 1; month <= 12; ++month) {
      const std::string reply = LoopbackGet(
          site.port("isp"),
          "/NCabonnes/boite-a-outils/iconso/index.php?login=abonne&modem=" + modem +
              "&detailmois=" + std::to_string(month),
          "www.numericable.fr");
      ASSERT_EQ(reply.substr(0, 4), "HTTP");
      const auto figures = SiteFigures(site.port("isp"), modem, month);
      ASSERT_GE(figures.size(), 28u);

      const int rows = ParseQuotaPageWithTokens(reply, month, *tokens, table);
      ASSERT_EQ(rows, static_cast<int>(figures.size()))
          << "month " << month << ": " << QuotaParseMessage(rows);
      for (const auto& expected : figures) {
        EXPECT_EQ(table.At(month, expected.day).ispIn, expected.received) << month << "/" << expected.day;
        EXPECT_EQ(table.At(month, expected.day).ispOut, expected.sent) << month << "/" << expected.day;
      }
      // Days past the month's end keep its last total.
      for (int day = static_cast<int>(figures.size()) + 1; day <= kDaysInTableMonth; ++day) {
        EXPECT_EQ(table.At(month, day).ispIn, figures.back().received);
        EXPECT_EQ(table.At(month, day).ispOut, figures.back().sent);
      }
    }
  }
}

TEST(ShippedQuotaFile, PageOfAnUnknownModemYieldsNoFigures) {
  StandinProcess site({"isp"});
  ASSERT_TRUE(site.ready()) << site.failure();
  const auto tokens = ReadQuotaTokensFile(ShippedQuotaFile());
  ASSERT_TRUE(tokens);
  TrafficTable table;
  const std::string reply = LoopbackGet(
      site.port("isp"), "/NCabonnes/boite-a-outils/iconso/index.php?login=&modem=&detailmois=4",
      "www.numericable.fr");
  EXPECT_EQ(ParseQuotaPageWithTokens(reply, 4, *tokens, table), 0);
  EXPECT_EQ(table.At(4, 31).ispIn, 0);
}

}  // namespace
