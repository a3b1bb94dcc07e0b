// The quota window driven in process, offscreen: what it shows at opening,
// the redraw and the plan's write on every change, the month control's
// inverted arrows, the caption's year, the reset told to the main window,
// the ways that do not close it, and the chart it paints with its tool tip.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <functional>
#include <vector>

#include "platform/ui/DialogWindow.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "quota/CounterKeys.h"
#include "quota/QuotaChartImage.h"
#include "quota/QuotaDialog.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "quota/testing/FakeCalendar.h"
#include "resources/ProgramResources.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/ChartPixels.h"
#include "tests/quota/RegistryValues.h"
#include "tests/support/Settle.h"

namespace {

// The main window as the quota window sees it: it only hears messages.
class RecordingOwner : public CWnd {
 public:
  RecordingOwner() { Attach(&face_); }
  LRESULT WindowProc(UINT message, WPARAM, LPARAM) override {
    received.push_back(message);
    return 0;
  }
  std::vector<UINT> received;

 private:
  QWidget face_;
};

// The redraws the window posted to itself, handled.
void Pump() { ASSERT_TRUE(SettlePosted()); }

QAbstractButton* Button(CDialog& d, int id) {
  return qobject_cast<QAbstractButton*>(d.GetDlgItem(id)->GetSafeWidget());
}
QLineEdit* Field(CDialog& d, int id) { return qobject_cast<QLineEdit*>(d.GetDlgItem(id)->GetSafeWidget()); }

void Type(CDialog& d, int id, const char* text) {
  Field(d, id)->setText(QString::fromUtf8(text));
  Pump();
}

std::string Caption(CDialog& d) { return d.Window()->windowTitle().toStdString(); }

class QuotaWindow : public ::testing::Test {
 protected:
  void SetUp() override { InstallProgramResources(); }

  // Opens the window as the main window does and runs the script in it,
  // once the messages its opening posted are handled.
  INT_PTR Open(std::function<void(QuotaDialog&)> script) {
    presenters_.modal.Then([script](CDialog& d) {
      Pump();
      script(static_cast<QuotaDialog&>(d));
    });
    const INT_PTR result = OpenQuotaWindow(&owner_, table_, calendar_, presenters_.Get());
    Pump();
    return result;
  }

  TempRegistry registry_;
  TestPresenters presenters_;
  FakeCalendar calendar_{LocalDate{12, 5, 2023}};
  TrafficTable table_;
  RecordingOwner owner_;
};

TEST_F(QuotaWindow, OpensOnTodaysMonthWithTheStoredPlanBothSetsAndTheOwnCountersReloaded) {
  StoreDword(kSettingsKeyPath, kPlanValueName, 6000);
  StoreDword(MonthKeyPath(5, 2023), ReceivedValueName(3), 200u << 20);
  StoreDword(MonthKeyPath(5, 2023), ReceivedValueName(20), 500u << 20);  // after today: not read
  table_.At(5, 3).ispIn = 150;
  const INT_PTR result = Open([this](QuotaDialog& d) {
    EXPECT_EQ(Field(d, IDC_QUOTA_PLAN)->text(), "6000");
    EXPECT_EQ(Field(d, IDC_QUOTA_MONTH)->text(), "5");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_QUOTA_ISP), BST_CHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_QUOTA_OWN), BST_CHECKED);
    EXPECT_FALSE(d.Window()->windowIcon().isNull());
    EXPECT_EQ(d.SendDlgItemMessage(IDC_QUOTA_MONTH_SPIN, UDM_GETRANGE, 0, 0), MAKELPARAM(1, 12));
    EXPECT_EQ(Caption(d), "Orvandile - Quotas    Mois : 05   Année : 2023 ");
    EXPECT_EQ(d.state.openingDate.month, 5);

    // The chart of May over May's 31 days, both sets drawn as the PNG draws them.
    QuotaChartSurface* chart = d.Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->size(), QSize(kChartWidth, kChartHeight));
    EXPECT_EQ(chart->Request().month, 5u);
    EXPECT_EQ(chart->Request().plan, 6000u);
    EXPECT_EQ(chart->Request().dayCount, 31);
    EXPECT_EQ(chart->Drawing().curves.size(), 6u);
    const QRect inside(1, 1, kChartWidth - 2, kChartHeight - 2);
    const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(inside), RenderQuotaChart(chart->Request()).copy(inside));
    EXPECT_TRUE(HasInk(shown, QRect(41, 31, 100, 100)));
    Button(d, IDOK)->click();
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(table_.At(5, 2).ownIn, 0);
  EXPECT_EQ(table_.At(5, 3).ownIn, 200);
  EXPECT_EQ(table_.At(5, 31).ownIn, 200);
  EXPECT_EQ(table_.At(5, 3).ispIn, 150);
  EXPECT_TRUE(owner_.received.empty());
}

TEST_F(QuotaWindow, EveryChangeRedrawsWritesThePlanAndSetsTheCaption) {
  StoreText(kSettingsKeyPath, "Login", "dupont");  // the settings key, without a plan
  Open([](QuotaDialog& d) {
    EXPECT_EQ(Field(d, IDC_QUOTA_PLAN)->text(), "3000");  // none stored
    EXPECT_EQ(StoredDword(kSettingsKeyPath, kPlanValueName), 3000u);

    Type(d, IDC_QUOTA_PLAN, "1000");
    EXPECT_EQ(StoredDword(kSettingsKeyPath, kPlanValueName), 1000u);
    EXPECT_EQ(d.Chart()->Drawing().gridStep, 4u);
    Type(d, IDC_QUOTA_PLAN, "beaucoup");
    EXPECT_EQ(StoredDword(kSettingsKeyPath, kPlanValueName), 0u);
    EXPECT_EQ(d.Chart()->Drawing().topValue, 3u);

    Button(d, IDC_QUOTA_ISP)->click();
    Pump();
    EXPECT_FALSE(d.Chart()->Request().showIsp);
    EXPECT_EQ(d.Chart()->Drawing().curves.size(), 3u);
    Button(d, IDC_QUOTA_OWN)->click();
    Pump();
    EXPECT_TRUE(d.Chart()->Drawing().curves.empty());

    // The up arrow steps toward the upper bound, 1.
    auto* spin = qobject_cast<UpDownControl*>(d.GetDlgItem(IDC_QUOTA_MONTH_SPIN)->GetSafeWidget());
    spin->StepUp();
    Pump();
    EXPECT_EQ(Caption(d), "Orvandile - Quotas    Mois : 04   Année : 2023 ");
    spin->StepDown();
    spin->StepDown();
    Pump();
    EXPECT_EQ(Caption(d), "Orvandile - Quotas    Mois : 06   Année : 2022 ");
    EXPECT_EQ(d.Chart()->Request().month, 6u);

    Type(d, IDC_QUOTA_MONTH, "13");
    EXPECT_EQ(Caption(d), "Orvandile - Quotas    Mois : 13   Mois invalide (1 à 12) ");
    Button(d, IDC_QUOTA_ISP)->click();
    Pump();
    EXPECT_TRUE(d.Chart()->Drawing().curves.empty());
    EXPECT_EQ(d.Chart()->Drawing().gridLines.size(), 31u + 2u);
    Button(d, IDOK)->click();
  });
}

TEST_F(QuotaWindow, ResetTellsTheMainWindowAndCloses) {
  const INT_PTR result = Open([](QuotaDialog& d) { Button(d, IDC_QUOTA_RESET)->click(); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(owner_.received, std::vector<UINT>{WM_QUOTA_RESET});
}

TEST_F(QuotaWindow, EscapeAndTheCloseBoxLeaveItOpen) {
  const INT_PTR result = Open([](QuotaDialog& d) {
    d.Window()->reject();  // Escape
    d.SendMessage(WM_CLOSE, 0, 0);
    d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    d.Window()->close();
    Pump();
    EXPECT_FALSE(d.IsEnded());
    Button(d, IDOK)->click();
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(owner_.received.empty());
}

TEST_F(QuotaWindow, WithoutTheSettingsKeyThePlanIsNotWrittenNorTheKeyMade) {
  Open([](QuotaDialog& d) {
    Type(d, IDC_QUOTA_PLAN, "2000");
    EXPECT_EQ(d.Chart()->Request().plan, 2000u);
    Button(d, IDOK)->click();
  });
  EXPECT_FALSE(RegKey::Open(kSettingsKeyPath).open());
}

TEST_F(QuotaWindow, ToolTipOfTheDayUnderThePointer) {
  table_.At(5, 16).ispIn = 400;
  table_.At(5, 16).ispOut = 100;
  StoreDword(MonthKeyPath(5, 2023), ReceivedValueName(10), 300u << 20);  // carried to day 16
  StoreDword(MonthKeyPath(5, 2023), SentValueName(10), 50u << 20);
  Open([](QuotaDialog& d) {
    QuotaChartSurface* chart = d.Chart();
    const QPoint day16(40 + 15 * 518 / 30, 200);
    QHelpEvent hover(QEvent::ToolTip, day16, chart->mapToGlobal(day16));
    QApplication::sendEvent(chart, &hover);
    EXPECT_EQ(QToolTip::text().toStdString(),
              "Jour 16\nTotal consommé (Numéricable) : 500 Mo\nTotal consommé (Orvandile) : 350 Mo\n"
              "Limite du forfait : 1500 Mo");
    EXPECT_TRUE(chart->ToolTipAt(QPoint(10, 200)).isEmpty());
    Button(d, IDOK)->click();
  });
}

}  // namespace
