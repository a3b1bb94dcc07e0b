// The background tasks dialog, rendered offscreen and driven through its
// controls by modal scripts: the periods and their sliders, the list read
// from NTPServeur.txt, the click that chooses the time server, the enabling
// rules.

#include <gtest/gtest.h>

#include <QSlider>
#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

#include "keepalive/BackgroundTasksDlg.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "resources/ProgramResources.h"
#include "tests/platform/shell/TempFolder.h"
#include "tests/platform/ui/DriveControls.h"

namespace {

const std::string kSpaced =
    "1 time-a.example.net (192.0.2.1)\n"
    "Location: Paris\n"
    "\n"
    "\n"
    "2 time-b.example.net (192.0.2.2)\n"
    "location: Lyon\n"
    "\n"
    "3 time-c.example.net (192.0.2.3)\n"
    "Location: Brest\n";
const std::string kPacked =
    "1 time-a.example.net (192.0.2.1)\n"
    "Location: Paris\n"
    "2 time-b.example.net (192.0.2.2)\n"
    "location: Lyon\n"
    "3 time-c.example.net (192.0.2.3)\n"
    "Location: Brest";

// One row as the list shows it, column by column.
using Row = std::vector<std::string>;

class BackgroundTasksDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallProgramResources(); }

  std::string Find(const std::string& name) const {
    return name == kTimeServerFileName && !fileText.empty() ? folder.Write(name, fileText) : std::string();
  }

  // Runs one dialog with the script; returns what DoModal gave.
  INT_PTR Run(CBackgroundTasksDlg& dialog, std::function<void(CDialog&)> script) {
    presenters.modal.Then(std::move(script));
    return dialog.DoModal();
  }
  CBackgroundTasksDlg MakeDialog() {
    return CBackgroundTasksDlg(presenters.Get(), shown, [this](const std::string& n) { return Find(n); });
  }

  static std::vector<Row> Rows(CDialog& d) {
    CListCtrl list;
    list.Attach(d.GetDlgItem(1034)->GetSafeWidget());
    std::vector<Row> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
      rows.push_back({list.GetItemText(r, 0), list.GetItemText(r, 1), list.GetItemText(r, 2), list.GetItemText(r, 3)});
    }
    return rows;
  }
  static int SelectedRow(CDialog& d) {
    CListCtrl list;
    list.Attach(d.GetDlgItem(1034)->GetSafeWidget());
    for (int r = 0; r < list.GetItemCount(); ++r) {
      if (list.GetItemState(r, LVIS_SELECTED) != 0) return r;
    }
    return -1;
  }

  TempFolder folder;
  std::string fileText;  // empty: no file is found
  TestPresenters presenters;
  ShownTexts shown;
};

TEST_F(BackgroundTasksDlgTest, ListsTheFileNewestFirstUnderItsFourHeadings) {
  const std::vector<Row> expected = {{"192.0.2.3 ", "3", "time-c.example.net", "Brest"},
                                     {"192.0.2.2 ", "2", "time-b.example.net", "Lyon"},
                                     {"192.0.2.1 ", "1", "time-a.example.net", "Paris"}};
  for (const std::string& text : {kSpaced, kPacked}) {
    fileText = text;
    CBackgroundTasksDlg dialog = MakeDialog();
    Run(dialog, [&](CDialog& d) {
      EXPECT_EQ(Rows(d), expected) << text;
      EXPECT_EQ(SelectedRow(d), 2) << "no entry matches: the file's first";
      auto* view = ControlWidget<ReportListView>(d, 1034);
      ASSERT_EQ(view->columnCount(), 4);
      EXPECT_EQ(view->horizontalHeaderItem(0)->text().toStdString(), " Ip" + std::string(26, ' '));
      EXPECT_EQ(view->horizontalHeaderItem(1)->text().toStdString(), std::string(9, ' '));
      EXPECT_EQ(view->horizontalHeaderItem(2)->text().toStdString(), "Nom de domaine" + std::string(16, ' '));
      EXPECT_EQ(view->horizontalHeaderItem(3)->text().toStdString(), "Localisation");
      for (int c = 0; c < 3; ++c) EXPECT_EQ(view->columnWidth(c), view->HeaderTextWidth(c)) << c;
      EXPECT_EQ(view->ExtendedStyle(), LVS_EX_GRIDLINES | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE);
    });
  }
  EXPECT_TRUE(presenters.messageBoxes.Shown().empty());
}

TEST_F(BackgroundTasksDlgTest, FileCasesGiveTheirRowsAndSelection) {
  const struct {
    const char* what;
    std::string text;
    std::string timeServer;
    std::vector<std::string> addresses;
    int selected;
  } cases[] = {
      {"one line without a break", "1 time-a.example.net (192.0.2.1)", "", {}, -1},
      {"the stored server's row", kSpaced, "192.0.2.2 ", {"192.0.2.3 ", "192.0.2.2 ", "192.0.2.1 "}, 1},
      {"the server without its space matches no row", kSpaced, "192.0.2.2", {"192.0.2.3 ", "192.0.2.2 ", "192.0.2.1 "},
       2},
      {"two entries of one address: the later one in the file",
       "1 a.example.net (192.0.2.7)\nLocation: A\n\n1 b.example.net (192.0.2.9)\nLocation: B\n\n"
       "1 c.example.net (192.0.2.7)\nLocation: C\n",
       "192.0.2.7 ", {"192.0.2.7 ", "192.0.2.9 ", "192.0.2.7 "}, 0},
      {"a server line in the location's place is lost",
       "1 a.example.net (192.0.2.1)\n1 b.example.net (192.0.2.2)\n1 c.example.net (192.0.2.3)\nLocation: C\n", "",
       {"192.0.2.3 ", "192.0.2.1 "}, 1},
  };
  for (const auto& c : cases) {
    fileText = c.text;
    CBackgroundTasksDlg dialog = MakeDialog();
    dialog.tasks.hAtomUrl = c.timeServer;
    Run(dialog, [&](CDialog& d) {
      std::vector<std::string> addresses;
      for (const Row& row : Rows(d)) addresses.push_back(row[0]);
      EXPECT_EQ(addresses, c.addresses) << c.what;
      EXPECT_EQ(SelectedRow(d), c.selected) << c.what;
    });
  }
  EXPECT_TRUE(presenters.messageBoxes.Shown().empty()) << "a file that reads to nothing is still a file";
}

TEST_F(BackgroundTasksDlgTest, MissingFileSaysSoOncePerRunAndKeepsTheServer) {
  for (int opening = 0; opening < 2; ++opening) {
    CBackgroundTasksDlg dialog = MakeDialog();
    dialog.tasks.hAtomUrl = "192.0.2.99 ";
    EXPECT_EQ(Run(dialog,
                  [](CDialog& d) {
                    EXPECT_TRUE(Rows(d).empty());
                    Press(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(dialog.tasks.hAtomUrl, "192.0.2.99 ");
  }
  EXPECT_EQ(presenters.messageBoxes.Texts(), std::vector<std::string>{"Fichier NTPServeur.txt non trouvé"});
  EXPECT_EQ(presenters.messageBoxes.Shown()[0].style, MB_OK);
}

TEST_F(BackgroundTasksDlgTest, OnlyAClickOnARowChoosesTheServerWithItsSpace) {
  fileText = kSpaced;
  CBackgroundTasksDlg first = MakeDialog();
  first.tasks.hAtomUrl = "192.0.2.50";
  Run(first, [](CDialog& d) {
    ShowDialog(d);
    auto* table = ControlWidget<QTableWidget>(d, 1034);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Up);  // the keyboard moves the selection only
    ClickRow(d, 1034, -1);               // below the rows: nothing
    Press(d, IDOK);
  });
  EXPECT_EQ(first.tasks.hAtomUrl, "192.0.2.50");

  CBackgroundTasksDlg second = MakeDialog();
  Run(second, [](CDialog& d) {
    ShowDialog(d);
    TypeInto(d, 1016, "ping.example.net");
    ClickRow(d, 1034, 0);
    EXPECT_EQ(d.GetDlgItemText(1016), "ping.example.net") << "the host being typed survives the click";
    Press(d, IDOK);
  });
  EXPECT_EQ(second.tasks.hAtomUrl, "192.0.2.3 ");
  EXPECT_EQ(second.tasks.pingUrl, "ping.example.net");

  CBackgroundTasksDlg third = MakeDialog();
  third.tasks.hAtomUrl = second.tasks.hAtomUrl;
  Run(third, [](CDialog& d) { EXPECT_EQ(SelectedRow(d), 0) << "the stored server finds its row again"; });
}

TEST_F(BackgroundTasksDlgTest, SlidersSetThePeriodsAStoredOneOutsideTheRangeStaysUntilMoved) {
  const struct {
    int slider;
    int label;
    int tickStep;
    int32_t BackgroundTaskSettings::*period;
  } sliders[] = {{1017, 1018, 10, &BackgroundTaskSettings::pingTime},
                 {1025, 1026, 5, &BackgroundTaskSettings::hAtomTime}};
  for (const auto& s : sliders) {
    CBackgroundTasksDlg kept = MakeDialog();
    kept.tasks.*s.period = 90;
    Run(kept, [&](CDialog& d) {
      auto* slider = ControlWidget<QSlider>(d, s.slider);
      EXPECT_EQ(slider->minimum(), 1);
      EXPECT_EQ(slider->maximum(), 60);
      EXPECT_EQ(slider->tickInterval(), s.tickStep);
      EXPECT_EQ(slider->value(), 60);
      EXPECT_EQ(d.GetDlgItemText(s.label), "90 Min");
      Press(d, IDOK);
    });
    EXPECT_EQ(kept.tasks.*s.period, 90) << s.slider;

    CBackgroundTasksDlg moved = MakeDialog();
    moved.tasks.*s.period = 7;
    Run(moved, [&](CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(s.label), "7 Min");
      ControlWidget<QSlider>(d, s.slider)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      EXPECT_EQ(d.GetDlgItemText(s.label), "8 Min");
      Press(d, IDOK);
    });
    EXPECT_EQ(moved.tasks.*s.period, 8) << s.slider;
  }
}

TEST_F(BackgroundTasksDlgTest, BoxesEnableTheirControlsOnlyWhenClicked) {
  const struct {
    int box;
    std::vector<int> controls;
  } groups[] = {{1015, {1017, 1018, 1019, 1016}}, {1023, {1025, 1026, 1034}}};
  CBackgroundTasksDlg dialog = MakeDialog();
  dialog.tasks.doPing = 0;
  dialog.tasks.doHAtom = 0;
  const auto enabled = [](CDialog& d, const std::vector<int>& ids) {
    std::vector<bool> states;
    for (int id : ids) states.push_back(d.GetDlgItem(id)->IsWindowEnabled());
    return states;
  };
  Run(dialog, [&](CDialog& d) {
    for (const auto& g : groups) {
      const std::vector<bool> all(g.controls.size(), true);
      const std::vector<bool> none(g.controls.size(), false);
      EXPECT_EQ(enabled(d, g.controls), all) << "off at opening, yet enabled: " << g.box;
      Press(d, g.box);
      EXPECT_EQ(enabled(d, g.controls), all) << g.box;
      Press(d, g.box);
      EXPECT_EQ(enabled(d, g.controls), none) << g.box;
    }
    Press(d, IDOK);
  });
  EXPECT_EQ(dialog.tasks.doPing, 0);
  EXPECT_EQ(dialog.tasks.doHAtom, 0);
}

}  // namespace
