// The public-address and banner threads against a local web server standing
// for the makers' site, through the real HttpGet.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "netinfo/Ipv4.h"
#include "session/SiteLookups.h"
#include "tests/http/support/HttpFixture.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

const std::string kUserAgent = "AuthClient KOVRA(Jul 29 2001) 0050BA123456 0";
const std::string kOk = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

class SiteLookupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InPrivateNetwork()) GTEST_SKIP() << PrivateNetworkFailure();
    http.resolver = resolver.AsResolver();
    http.connectTimeout = 500ms;
    http.receiveTimeout = 200ms;
  }
  void TearDown() override {
    lookup.WaitForWorkers();
    banner.WaitForWorkers();
  }

  bool PublicAddressDone(std::chrono::milliseconds bound = 5s) {
    return WaitFor([&] { return state.publicAddressDone.Raised(); }, bound);
  }

  // www.kovra.test is served on 127.0.0.2; quiet.kovra.test has no address.
  ScriptedResolver resolver{{{"www.kovra.test", "127.0.0.2"}}};
  HttpGetOptions http;
  SessionState state;
  PublicAddressLookup lookup{state.publicAddressDone, http};
  std::atomic<int> titles{0};
  BannerRefresh banner{http, [this] { ++titles; }};
};

TEST_F(SiteLookupsTest, PublicAddressComesFromMyipWithTheProgramsUserAgent) {
  LocalHttpServer site("127.0.0.2", ReplyWith(kOk + "[198.51.100.10]"));
  ASSERT_TRUE(site.Listening());
  state.publicAddressDone.Raise();
  lookup.StartPublicAddressLookup("www.kovra.test", kUserAgent);
  EXPECT_FALSE(state.publicAddressDone.Raised()) << "cleared at the start";
  ASSERT_TRUE(PublicAddressDone());
  const auto answer = lookup.TakeAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->address, Ipv4Address(198, 51, 100, 10));
  ASSERT_EQ(site.Requests().size(), 1u);
  EXPECT_EQ(site.Requests()[0],
            "GET /myip.php HTTP/1.0\r\nUser-Agent:" + kUserAgent + "\r\nAccept:*/*\r\nHost: www.kovra.test\r\n\r\n");
}

TEST_F(SiteLookupsTest, BadRepliesLeaveNoAddressAndStillSetDone) {
  struct Case {
    const char* what;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"not an address", kOk + "[garbage]"},
      {"garbage without a header", "\x01\x02 garbage"},
      {"an empty body", kOk},
      {"a refused request", "HTTP/1.0 500 Internal Server Error\r\n\r\n[10.1.2.3]"},
  };
  for (const Case& c : cases) {
    LocalHttpServer site("127.0.0.2", ReplyWith(c.reply));
    ASSERT_TRUE(site.Listening()) << c.what;
    lookup.StartPublicAddressLookup("www.kovra.test", kUserAgent);
    ASSERT_TRUE(PublicAddressDone()) << c.what;
    const auto answer = lookup.TakeAnswer();
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->address, std::nullopt) << c.what;
  }
}

TEST_F(SiteLookupsTest, TenMegabytesAreNotReadWhole) {
  LocalHttpServer site("127.0.0.2", ReplyWith(kOk + "[10.1.2.3]" + std::string(10 << 20, 'x')));
  ASSERT_TRUE(site.Listening());
  lookup.StartPublicAddressLookup("www.kovra.test", kUserAgent);
  ASSERT_TRUE(PublicAddressDone());
  EXPECT_EQ(lookup.TakeAnswer()->address, Ipv4Address(10, 1, 2, 3));
}

TEST_F(SiteLookupsTest, ASiteThatGivesNothingIsAskedTenTimes) {
  lookup.StartPublicAddressLookup("quiet.kovra.test", kUserAgent);
  ASSERT_TRUE(PublicAddressDone());
  EXPECT_EQ(lookup.TakeAnswer()->address, std::nullopt);
  EXPECT_EQ(resolver.Calls(), 10) << "each request resolves afresh without a cache";

  banner.StartBannerRefresh("quiet.kovra.test", kUserAgent);
  banner.WaitForWorkers();
  EXPECT_EQ(titles.load(), 0);
  EXPECT_FALSE(banner.TakeAnswer());
}

TEST_F(SiteLookupsTest, ASiteThatNeverAnswersHoldsTheThreadOnlyAsLongAsItsBounds) {
  ServerScript hang;
  hang.closeAfter = false;
  LocalHttpServer site("127.0.0.2", hang);
  ASSERT_TRUE(site.Listening());
  lookup.StartPublicAddressLookup("www.kovra.test", kUserAgent);
  // Ten requests, each ended by its receive time-out.
  ASSERT_TRUE(PublicAddressDone(20s));
  EXPECT_EQ(lookup.TakeAnswer()->address, std::nullopt);

  // The session ends while a request hangs: the thread ends after it, silently.
  lookup.StartPublicAddressLookup("www.kovra.test", kUserAgent);
  lookup.GiveUp();
  lookup.WaitForWorkers();
  EXPECT_FALSE(state.publicAddressDone.Raised());
  EXPECT_FALSE(lookup.TakeAnswer());
}

TEST_F(SiteLookupsTest, BannerTitleAndLinkReachTheUiThreadAfterTheCall) {
  LocalHttpServer site("127.0.0.2", ReplyWith(kOk + "Titre du jour#http://www.kovra.test/"));
  ASSERT_TRUE(site.Listening());
  banner.StartBannerRefresh("www.kovra.test", kUserAgent);
  ASSERT_TRUE(WaitFor([&] { return titles.load() == 1; }));
  const auto answer = banner.TakeAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->title, "Titre du jour");
  EXPECT_EQ(answer->link, "http://www.kovra.test/");
  EXPECT_EQ(site.Requests()[0].rfind("GET /display_title.php HTTP/1.0\r\n", 0), 0u);
}

}  // namespace
