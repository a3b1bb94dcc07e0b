// The quota window in the testbed world, from inside the PC: the fetch of
// the twelve months from the ISP's stand-in through the real HttpGet, the
// window drawing the stand-in's figures beside the program's own counters,
// and "Ré-initialiser" bringing a second round of requests. With
// ORV_QUOTA_SCREENSHOT set, the window with both sets of curves is saved
// there as a PNG.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock/testing/CountingWaiter.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/ResourceSource.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "quota/CounterKeys.h"
#include "quota/QuotaChartImage.h"
#include "quota/QuotaDialog.h"
#include "quota/QuotaFetchStarter.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "resources/render/WindowFrame.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/ChartPixels.h"
#include "tests/quota/RegistryValues.h"
#include "tests/support/Settle.h"
#include "tests/support/WaitFor.h"
#include "tests/testbed/support/IspLog.h"
#include "tests/testbed/support/Paths.h"
#include "tests/testbed/support/World.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kModem = "0042-CABLE";

std::vector<int> OneToTwelve() {
  std::vector<int> months;
  for (int m = 1; m <= 12; ++m) months.push_back(m);
  return months;
}

// The main window's side of a reset: the starter asks for a fresh fetch.
class ResettingOwner : public CWnd {
 public:
  explicit ResettingOwner(QuotaFetchStarter& starter) : starter_(starter) { Attach(&face_); }
  LRESULT WindowProc(UINT message, WPARAM, LPARAM) override {
    if (message == WM_QUOTA_RESET) starter_.OnReset();
    return 0;
  }

 private:
  QuotaFetchStarter& starter_;
  QWidget face_;
};

void SaveScreenshot(QuotaDialog& window) {
  const char* path = std::getenv("ORV_QUOTA_SCREENSHOT");
  if (path == nullptr) return;
  FrameLook look;
  look.caption = window.Window()->windowTitle();
  look.icon = CurrentResources().Icon(IDI_MAIN);
  EXPECT_TRUE(
      FramedWindow(window.Window()->grab().toImage(), look).save(QString::fromLocal8Bit(path), "PNG"));
}

class QuotaWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    std::string why;
    ASSERT_TRUE(world_.Up(&why)) << why;
    ASSERT_TRUE(world_.EnterPc(&why)) << why;
    InstallProgramResources();
    http_.cache = &cache_;
    StoreText(kSettingsKeyPath, "Login", "jean");
    StoreText(kSettingsKeyPath, "ModemNumber", kModem);
    StoreDword(kSettingsKeyPath, kPlanValueName, 9000);  // the stand-in's months fit under it
  }

  // Ticks timer 5 as the main window does, a session being up, until the
  // figures are ready.
  bool FetchCompletes(QuotaFetchStarter& starter) {
    return WaitFor([&] { return starter.TickFindsQuotasReady(true); }, 60s, 200ms);
  }

  // The stand-in's own account of a month: "day received sent" a line.
  std::vector<std::array<int, 3>> StandinFigures(int month) {
    std::istringstream lines(world_.GetFromPc(
        "www.numericable.fr",
        "/NCabonnes/figures.txt?modem=" + std::string(kModem) + "&detailmois=" + std::to_string(month)));
    std::vector<std::array<int, 3>> figures;
    for (std::array<int, 3> row{}; lines >> row[0] >> row[1] >> row[2];) figures.push_back(row);
    return figures;
  }

  World world_;
  TempRegistry registry_;
  TrafficTable table_;
  QuotaFlags flags_;
  CountingWaiter pauses_;
  RecordingMessageBoxPresenter boxes_;
  ShownTexts shown_;
  HostAddressCache cache_;
  HttpGetOptions http_;
  SystemLocalCalendar calendar_;
  TestPresenters presenters_;
};

TEST_F(QuotaWorldTest, WindowShowsTheIspsFiguresBesideTheOwnAndResetFetchesAgain) {
  const LocalDate today = calendar_.Today();
  const auto figures = StandinFigures(today.month);
  ASSERT_EQ(static_cast<int>(figures.size()), DaysInMonth(today.month, today.year));
  // The program counted four fifths of what the ISP did, day by day up to today.
  std::vector<uint32_t> ownTotals = {0};
  for (int day = 1; day <= today.day; ++day) {
    const auto& now = figures[static_cast<std::size_t>(day - 1)];
    const std::array<int, 3> before =
        day > 1 ? figures[static_cast<std::size_t>(day - 2)] : std::array<int, 3>{};
    const auto received = static_cast<uint32_t>((now[1] - before[1]) * 4 / 5);
    const auto sent = static_cast<uint32_t>((now[2] - before[2]) * 4 / 5);
    StoreDword(MonthKeyPath(today.month, today.year), ReceivedValueName(day), received << 20);
    StoreDword(MonthKeyPath(today.month, today.year), SentValueName(day), sent << 20);
    ownTotals.push_back(ownTotals.back() + received + sent);
  }

  QuotaFetchStarter starter(QuotaFetchJob{
      table_, flags_, pauses_, {boxes_, shown_}, MakeQuotaPageGetter(http_), [](const std::string& name) {
        return TestbedSourceDir() + "/data/" + name;
      }});
  ResettingOwner owner(starter);
  ASSERT_TRUE(FetchCompletes(starter)) << "boxes: " << boxes_.Texts().size();
  EXPECT_EQ(QuotaMonthsRequested(), OneToTwelve());
  EXPECT_TRUE(boxes_.Texts().empty());
  for (const auto& [day, received, sent] : figures) {
    EXPECT_EQ(table_.At(today.month, day).ispIn, received) << day;
    EXPECT_EQ(table_.At(today.month, day).ispOut, sent) << day;
  }

  presenters_.modal.Then([&](CDialog& dialog) {
    ASSERT_TRUE(SettlePosted());
    auto& d = static_cast<QuotaDialog&>(dialog);
    QuotaChartSurface* chart = d.Chart();
    ASSERT_NE(chart, nullptr);
    const QuotaChartDrawing& drawing = chart->Drawing();
    ASSERT_EQ(drawing.curves.size(), 6u);  // the ISP's three, then the own three
    const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int lastDay = std::min(today.day, 10);  // at most 4600 MB: under the plan
    const auto [day, received, sent] = figures[static_cast<std::size_t>(lastDay - 1)];
    const uint32_t own = ownTotals[static_cast<std::size_t>(lastDay)];
    const int dayCount = chart->Request().dayCount;
    for (const auto& [curve, megabytes] :
         {std::pair{0, static_cast<uint32_t>(received + sent)}, std::pair{3, own}}) {
      const ChartXY expected = ChartPoint(day, megabytes, dayCount, 9000, drawing.gridStep, drawing.plot);
      EXPECT_EQ(drawing.curves[static_cast<std::size_t>(curve)].points[static_cast<std::size_t>(day)],
                expected);
      EXPECT_TRUE(IsColour(shown, expected.x, expected.y, kTotalColour))
          << "curve " << curve << " on day " << day;
    }
    SaveScreenshot(d);
    qobject_cast<QAbstractButton*>(d.GetDlgItem(IDC_QUOTA_RESET)->GetSafeWidget())->click();
  });
  EXPECT_EQ(OpenQuotaWindow(&owner, table_, calendar_, presenters_.Get()), 0);
  ASSERT_TRUE(SettlePosted());

  EXPECT_FALSE(flags_.QuotasReady());
  ASSERT_TRUE(FetchCompletes(starter));
  std::vector<int> twice = OneToTwelve();
  twice.insert(twice.end(), twice.begin(), twice.end());
  EXPECT_EQ(QuotaMonthsRequested(), twice);
  starter.WaitForFetch();
}

}  // namespace
