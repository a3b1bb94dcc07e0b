/*
 * Drives the quota fetch on scripted pages, without a network, and checks the traffic table,
 * flags, messages and kept figures it leaves behind. Most tests call the thread function directly
 * on the test's own thread, so its results can be read as soon as it returns. The starter test
 * lets a second thread do the fetching and holds its requests at a gate, which fixes the order of
 * events. The table, flags and message state belong to the fixture, so they carry over from one
 * run to the next within a test.
 */
#include "quota/QuotaFetch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "quota/KeptIspFigures.h"
#include "quota/QuotaFetchStarter.h"
#include "quota/testing/FakeCalendar.h"
#include "tests/quota/QuotaFixture.h"

namespace {

class QuotaFetchTest : public QuotaSettingsFixture {
 protected:
  void SetUp() override {
    QuotaSettingsFixture::SetUp();
    StoreSetting("Login", "jean dupont&co");
    StoreSetting("ModemNumber", "00:11/é");
    StoreSetting("IspHost", "isp.test");
  }

  QuotaFetchJob Job() {
    // The URL is recorded before the reply is chosen, so the size of the list is the number of the
    // current call. A fetch without failures asks for one month per call, which lets a script read
    // that number as the month.
    const QuotaPageGetter getPage = [this](const std::string& url) -> HttpResponse* {
      std::lock_guard<std::mutex> guard(lock_);
      urls_.push_back(url);
      return reply_ ? reply_(static_cast<int>(urls_.size())) : nullptr;
    };
    QuotaFetchJob job{table_, flags_, waiter_, {presenter_, shown_}, getPage};
    // Any name but quotas.dat gives an empty path, so a fetch that asked for another file would
    // not get this one.
    job.findFile = [this](const std::string& name) {
      return name == "quotas.dat" ? quotaFile_ : std::string();
    };
    return job;
  }
  int Run() {
    QuotaFetchJob job = Job();
    // The flag goes up before the thread function is called, so a test that finds it down
    // afterwards knows the fetch lowered it.
    flags_.BeginFetch();
    return QuotaFetchThread(job);
  }
  std::vector<std::string> Urls() {
    std::lock_guard<std::mutex> guard(lock_);
    return urls_;
  }

  RecordingMessageBoxPresenter presenter_;
  ShownTexts shown_;
  TrafficTable table_;
  QuotaFlags flags_;
  CountingWaiter waiter_;
  std::mutex lock_;
  std::vector<std::string> urls_;
  // Left unset, it makes the page getter return null, which the fetch counts as a failed attempt.
  std::function<HttpResponse*(int call)> reply_;  // by call number, from 1
};

TEST_F(QuotaFetchTest, AllTwelveMonthsStoredWithTheQueryEncoded) {
  reply_ = [](int month) {
    if (month == 2) {
      return MakeResponse("HTTP/1.1 200 OK\r\n\r\n<html>pas de tableau</html>");
    }
    // Each entry is a day, the volume in and the volume out. The last day listed is carried to the
    // end of the month: for month 7, day 2 has 10 * 7 = 70, and day 31 reads 70 as well.
    return MakeResponse(QuotaPage({{1, month, 1}, {2, 10 * month, 3}}));
  };
  table_.At(5, 5).ispIn = 999;  // left from an earlier fetch
  table_.At(5, 5).ownIn = 77;
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(flags_.QuotasReady());
  EXPECT_FALSE(flags_.FetchRunning());
  const std::vector<std::string> urls = Urls();
  ASSERT_EQ(urls.size(), 12u);
  EXPECT_EQ(urls[0],
            "http://isp.test/NCabonnes/boite-a-outils/iconso/index.php"
            "?login=jean%20dupont%26co&modem=00%3A11%2F%C3%A9&detailmois=1");
  EXPECT_TRUE(urls[11].ends_with("&detailmois=12"));
  EXPECT_EQ(table_.At(7, 1).ispIn, 7);
  EXPECT_EQ(table_.At(7, 31).ispIn, 70);
  EXPECT_EQ(table_.At(7, 31).ispOut, 3);
  EXPECT_EQ(table_.At(2, 31).ispIn, 0);  // no table: zeros, and the fetch went on
  EXPECT_EQ(table_.At(5, 5).ispIn, 50);
  EXPECT_EQ(table_.At(5, 5).ownIn, 77);
  EXPECT_TRUE(presenter_.Shown().empty());
  EXPECT_EQ(waiter_.Waits(), 0);
}

// A complete fetch is kept in the store for the report; a failed one leaves
// the last complete one as it was.
TEST_F(QuotaFetchTest, OnlyACompleteFetchIsKept) {
  const FakeCalendar calendar(LocalDate{14, 7, 2001});
  const auto fetch = [&](int failingMonth, int figure) {
    reply_ = [=](int month) {
      // Calls count from 1, so a failing month of 0 matches none and the fetch completes.
      return month == failingMonth ? MakeResponse("not http") : MakeResponse(QuotaPage({{3, figure, 1}}));
    };
    QuotaFetchJob job = Job();
    job.calendar = &calendar;
    flags_.BeginFetch();
    QuotaFetchThread(job);
    // Restarts the call numbers at 1. Otherwise the third fetch would begin at call 5 + 12 + 1 =
    // 18 and never meet its failing month 12.
    urls_.clear();
    StoreFault fault;
    // Having nothing kept is not a fault: the first fetch expects an empty result and no fault
    // text.
    const std::optional<KeptIspFigures> kept = ReadKeptIspFigures(fault);
    EXPECT_FALSE(fault) << fault.text;
    return kept ? kept->table.At(7, 31).ispIn : -1;
  };
  EXPECT_EQ(fetch(5, 40), -1);  // nothing kept yet
  EXPECT_EQ(fetch(0, 40), 40);
  EXPECT_EQ(fetch(12, 60), 40);
  EXPECT_EQ(fetch(0, 60), 60);
  StoreFault fault;
  EXPECT_EQ(ReadKeptIspFigures(fault)->fetched.day, 14);
}

TEST_F(QuotaFetchTest, SixFailedAttemptsThenTheConnectionMessageOncePerRun) {
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Urls().size(), 6u);
  // A pause follows each failed attempt, the sixth included.
  EXPECT_EQ(waiter_.Waits(), 6);
  EXPECT_EQ(waiter_.LastPause(), std::chrono::milliseconds(10000));
  EXPECT_FALSE(flags_.QuotasReady());
  EXPECT_FALSE(flags_.FetchRunning());
  EXPECT_EQ(Run(), 1);  // the timer's next start: the same failure, silently
  EXPECT_EQ(Urls().size(), 12u);
  EXPECT_EQ(presenter_.Texts(),
            std::vector<std::string>{"Connection à la base de données NC impossible"});
  EXPECT_EQ(presenter_.Shown()[0].style, MB_ICONERROR);
  EXPECT_TRUE(presenter_.Shown()[0].told) << "the box holds neither the fetch nor the windows";

  // A host too long for any request fails the same way without a request.
  StoreSetting("IspHost", std::string(511, 'h'));
  // Each slash becomes %2F in the query, so these 127 characters grow to 381, on top of the host's
  // 511.
  StoreSetting("ModemNumber", std::string(127, '/'));  // the longest read
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Urls().size(), 12u);
}

TEST_F(QuotaFetchTest, ReplyWithoutStatusLineStopsWithPasHttp) {
  reply_ = [](int call) {
    return MakeResponse(call == 1 ? QuotaPage({{3, 30, 4}}) : std::string());  // empty: unknown host
  };
  EXPECT_EQ(Run(), 1);
  // A reply that is not HTTP ends the fetch at once, unlike a null reply, which is tried again.
  EXPECT_EQ(Urls().size(), 2u);
  EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Pas HTTP"});
  EXPECT_EQ(table_.At(1, 3).ispIn, 30);  // the month parsed before keeps its figures
  EXPECT_FALSE(flags_.QuotasReady());
}

TEST_F(QuotaFetchTest, MalformedPageStopsTheFetchWithItsMessage) {
  reply_ = [](int) { return MakeResponse(QuotaPage({{1, 1, 1}}, "1er")); };
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Urls().size(), 1u);
  EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"nDay non trouvé"});
}

TEST_F(QuotaFetchTest, UnreadableQuotaFile) {
  reply_ = [](int) { return MakeResponse(QuotaPage({{1, 1, 1}})); };
  // The temporary stream closes at the end of this statement, so the cut-down file is on disk
  // before the run reads it.
  std::ofstream(quotaFile_, std::ios::trunc) << "TableStart\nRowStart\n";
  EXPECT_EQ(Run(), 1);
  std::remove(quotaFile_.c_str());
  EXPECT_EQ(Run(), 1);
  // Both runs, on the incomplete file and on the missing one, fail with the same message, and it
  // is shown once.
  EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Erreur de lecture de Quotas.dat"});
}

TEST_F(QuotaFetchTest, NoModemNumberShowsItsBoxOncePerRun) {
  StoreSetting("ModemNumber", "");
  for (int restart = 0; restart < 3; ++restart) {
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(flags_.FetchRunning());
  }
  ASSERT_EQ(presenter_.Shown().size(), 1u);
  const ShownBox box = presenter_.Shown()[0];
  EXPECT_EQ(box.text, "Pas de  N° de modem, impossible d'accéder aux quotas");
  EXPECT_EQ(box.caption, "ERREUR");
  EXPECT_EQ(box.style, MB_OK | MB_ICONERROR);
  EXPECT_TRUE(box.told);
  EXPECT_TRUE(Urls().empty());
}

TEST_F(QuotaFetchTest, SettingsReadWithTheirLimits) {
  std::string text;
  EXPECT_TRUE(ReadLogin(text));
  EXPECT_EQ(text, "jean dupont&co");
  // With its terminator this takes exactly 50 bytes, the longest login accepted.
  StoreSetting("Login", std::string(49, 'l'));
  EXPECT_TRUE(ReadLogin(text));
  StoreSetting("Login", std::string(50, 'l'));  // with its terminator, over 50 bytes
  EXPECT_FALSE(ReadLogin(text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(ReadModemNumber(text));
  EXPECT_EQ(text, "00:11/é");
  StoreSetting("ModemNumber", "");
  EXPECT_FALSE(ReadModemNumber(text));
  EXPECT_EQ(ReadIspHost(), "isp.test");
  // This second registry hides the fixture's values, as the host shows by falling back to its
  // default.
  TempRegistry empty;
  EXPECT_FALSE(ReadLogin(text));
  EXPECT_FALSE(ReadModemNumber(text));
  EXPECT_EQ(ReadIspHost(), "www.numericable.fr");
}

// A page getter that holds each request until the test lets it go.
class HeldPages {
 public:
  HttpResponse* Get() {
    std::unique_lock<std::mutex> guard(lock_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(guard, [this] { return released_ > 0; });
    --released_;
    --waiting_;
    ++served_;
    return MakeResponse(QuotaPage({{1, 5, 5}}));
  }
  void WaitForRequest() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return waiting_ > 0; });
  }
  void Release(int count) {
    std::lock_guard<std::mutex> guard(lock_);
    released_ += count;
    // The fetch and the test can wait on the same condition for different things, so both are
    // woken and each checks its own count.
    changed_.notify_all();
  }
  int Served() {
    std::lock_guard<std::mutex> guard(lock_);
    return served_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int waiting_ = 0;
  int released_ = 0;
  int served_ = 0;
};

TEST_F(QuotaFetchTest, StarterRunsOneFetchAtATimeAndResetOvertakesIt) {
  // Declared before the starter and so destroyed after it, because the fetch thread calls into it.
  HeldPages pages;
  QuotaFetchJob job = Job();
  job.getPage = [&pages](const std::string&) { return pages.Get(); };
  QuotaFetchStarter starter(job);

  EXPECT_FALSE(starter.TickFindsQuotasReady(false));  // no session yet: nothing starts
  EXPECT_FALSE(flags_.FetchRunning());
  EXPECT_FALSE(starter.TickFindsQuotasReady(true));
  // Makes sure the fetch is held inside its first request, so that the reset falls in the middle
  // of a running fetch.
  pages.WaitForRequest();
  EXPECT_TRUE(flags_.FetchRunning());
  starter.OnReset();  // the quota window's reset while the fetch runs
  EXPECT_FALSE(starter.TickFindsQuotasReady(true));  // still one thread: nothing new starts
  // Only the held request is let go. If the overtaken fetch asked for another month, it would
  // block and the next wait would not return.
  pages.Release(1);
  starter.WaitForFetch();
  EXPECT_EQ(pages.Served(), 1);  // overtaken: ended after its month, not ready
  EXPECT_FALSE(flags_.QuotasReady());
  EXPECT_FALSE(flags_.FetchRunning());

  // Pages go out only after the tick, so that the fetch it starts cannot
  // have ended before the tick reads the flags.
  EXPECT_FALSE(starter.TickFindsQuotasReady(true));  // a fresh fetch
  pages.Release(12);
  starter.WaitForFetch();
  // One page from the overtaken fetch and twelve from the fresh one; the last fetch below brings
  // the count to 25.
  EXPECT_EQ(pages.Served(), 13);
  EXPECT_TRUE(starter.TickFindsQuotasReady(true));  // ready: the button and the menu item come on
  EXPECT_EQ(table_.At(12, 1).ispIn, 5);

  starter.OnReset();  // from done back to not started
  EXPECT_FALSE(flags_.QuotasReady());
  EXPECT_FALSE(starter.TickFindsQuotasReady(true));
  pages.Release(12);
  starter.WaitForFetch();
  EXPECT_TRUE(starter.TickFindsQuotasReady(true));
  EXPECT_EQ(pages.Served(), 25);
}

}  // namespace
