// The quota fetch against an ISP site on a loopback address of a private
// network: the real HttpGet, the registry, and the shipped quotas.dat found
// beside the program by the file search path.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "quota/QuotaFetch.h"
#include "quota/QuotaFetchStarter.h"
#include "tests/http/support/LocalHttpServer.h"
#include "tests/quota/QuotaFixture.h"
#include "tests/support/PrivateNetwork.h"

namespace {

// A page as the ISP's site makes it, for the shipped tokens: running totals per day.
std::string IspPage(int days) {
  std::string rows;
  for (int day = 1; day <= days; ++day) {
    char row[400];
    std::snprintf(row, sizeof row,
                  "<tr class=\"jour\">\n  <td class=\"date\">Lundi&nbsp;%02d/03/2024</td>\n"
                  "  <td class=\"plage\">de 00h00 à 23h59, toute la journée</td>\n"
                  "  <td class=\"recu\">%d</td>\n  <td class=\"envoye\">%d</td>\n</tr>\n",
                  day, 100 * day, 10 * day);
    rows += row;
  }
  return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>\n"
         "<table class=\"conso\">\n<tr><th>Jour</th></tr>\n" +
         rows + "</table>\n</body></html>\n";
}

class QuotaFetchNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    http_.cache = &cache_;
    if (!InPrivateNetwork()) {
      GTEST_SKIP() << PrivateNetworkFailure();
    }
    StoreText(kSettingsKeyPath, "Login", "jean d");
    StoreText(kSettingsKeyPath, "ModemNumber", "AB:12");
  }
  // The program's parts: HttpGet with a host cache of the run, SearchPath.
  QuotaFetchJob ProgramJob(Waiter& pauses) {
    return QuotaFetchJob{table_, flags_, pauses, {presenter_, shown_}, MakeQuotaPageGetter(http_)};
  }

  TempRegistry registry_;
  RecordingMessageBoxPresenter presenter_;
  ShownTexts shown_;
  TrafficTable table_;
  QuotaFlags flags_;
  HostAddressCache cache_;
  HttpGetOptions http_;
};

TEST_F(QuotaFetchNetTest, TwelveMonthsFromTheIspSite) {
  LocalHttpServer isp("127.0.0.2", ReplyWith(IspPage(20)));
  ASSERT_TRUE(isp.Listening());
  StoreText(kSettingsKeyPath, "IspHost", "127.0.0.2");
  StoppableWaiter pauses;
  {
    QuotaFetchStarter starter(ProgramJob(pauses));
    EXPECT_FALSE(starter.TickFindsQuotasReady(true));
    starter.WaitForFetch();
    EXPECT_TRUE(starter.TickFindsQuotasReady(true));
  }
  EXPECT_TRUE(presenter_.Shown().empty());
  const TrafficTable& table = table_;
  EXPECT_EQ(table.At(1, 1).ispIn, 100);
  EXPECT_EQ(table.At(12, 20).ispIn, 2000);
  EXPECT_EQ(table.At(12, 31).ispOut, 200);
  const std::vector<std::string> requests = isp.Requests();
  ASSERT_EQ(requests.size(), 12u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
            "GET /NCabonnes/boite-a-outils/iconso/index.php?login=jean%20d&modem=AB%3A12"
            "&detailmois=1 HTTP/1.0");
  EXPECT_NE(requests[0].find("User-Agent:AuthClient KOVRA\r\n"), std::string::npos);
  EXPECT_NE(requests[11].find("&detailmois=12 HTTP/1.0"), std::string::npos);
}

TEST_F(QuotaFetchNetTest, RefusedConnectionsTakeSixAttempts) {
  StoreText(kSettingsKeyPath, "IspHost", "127.0.0.3");  // nobody listens there
  CountingWaiter waiter;
  QuotaFetchJob job = ProgramJob(waiter);
  flags_.BeginFetch();
  EXPECT_EQ(QuotaFetchThread(job), 1);
  EXPECT_EQ(waiter.Waits(), 6);
  EXPECT_EQ(presenter_.Texts(),
            std::vector<std::string>{"Connection à la base de données NC impossible"});
  EXPECT_FALSE(flags_.FetchRunning());
}

TEST_F(QuotaFetchNetTest, EndingTheProgramCutsThePauseShortWithoutAMessage) {
  StoreText(kSettingsKeyPath, "IspHost", "127.0.0.3");
  StoppableWaiter pauses;  // real pauses of 10 seconds
  {
    QuotaFetchStarter starter(ProgramJob(pauses));
    EXPECT_FALSE(starter.TickFindsQuotasReady(true));
    pauses.Stop();  // the program ends: its pauses end first
  }  // the thread is told to stop and joined well before its first pause ends
  EXPECT_FALSE(flags_.FetchRunning());
  EXPECT_FALSE(flags_.QuotasReady());
  EXPECT_TRUE(presenter_.Shown().empty());
}

}  // namespace
