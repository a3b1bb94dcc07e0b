// The dialog base class: modal runs through the presenter, data exchange,
// command dispatch, closing, timers and messages.

#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/DialogWindow.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "tests/platform/ui/TestTemplate.h"

namespace {

class ProbeDialog : public CDialog {
 public:
  explicit ProbeDialog(const Presenters& presenters) : CDialog(TestTemplate(), presenters) {
    MapClicked(11, [this] { ++autoClicks; });
    MapCommand(10, EN_CHANGE, [this] { ++editChanges; });
    MapMessage(WM_USER + 7, [this](WPARAM w, LPARAM l) {
      received.push_back(static_cast<int>(w + static_cast<WPARAM>(l)));
      return LRESULT{42};
    });
  }

  std::string name = "dupont";
  int ticked = 1;
  int choice = 1;
  int autoClicks = 0;
  int editChanges = 0;
  int initCount = 0;
  std::vector<UINT_PTR> ticks;
  std::vector<int> received;

 protected:
  BOOL OnInitDialog() override {
    ++initCount;
    CComboBoxFill();
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 10, name);
    DDX_Check(dx, 11, ticked);
    DDX_CBIndex(dx, 13, choice);
  }
  void OnTimer(UINT_PTR id) override { ticks.push_back(id); }

 private:
  void CComboBoxFill() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(13)->GetSafeWidget());
    combo->addItems({"eth0", "eth1", "lo"});
  }
};

QPushButton* Button(CDialog& dialog, int id) { return qobject_cast<QPushButton*>(dialog.GetDlgItem(id)->GetSafeWidget()); }

TEST(Dialog, ModalRunThroughThePresenterExchangesDataBothWays) {
  TestPresenters presenters;
  ScriptedModalPresenter& presenter = presenters.modal;
  ProbeDialog dialog(presenters.Get());
  presenter.Then([](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(10), "dupont");   // members reached the controls at start
    EXPECT_EQ(d.IsDlgButtonChecked(11), BST_CHECKED);
    d.SetDlgItemText(10, "martin é");
    d.CheckDlgButton(11, BST_UNCHECKED);
    qobject_cast<QComboBox*>(d.GetDlgItem(13)->GetSafeWidget())->setCurrentIndex(2);
    Button(d, IDOK)->click();
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.initCount, 1);
  EXPECT_EQ(dialog.name, "martin é");
  EXPECT_EQ(dialog.ticked, 0);
  EXPECT_EQ(dialog.choice, 2);
  EXPECT_EQ(dialog.Window(), nullptr);  // the window is gone after the run
  EXPECT_EQ(presenter.TemplatesRun(), std::vector<int>{900});
}

TEST(Dialog, CancelKeepsMembersAndAnUnendedRunIsCancel) {
  TestPresenters presenters;
  ScriptedModalPresenter& presenter = presenters.modal;
  ProbeDialog dialog(presenters.Get());
  presenter.Then([](CDialog& d) {
    d.SetDlgItemText(10, "autre");
    Button(d, IDCANCEL)->click();
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.name, "dupont");
  presenter.Then([](CDialog&) {});  // leaves the dialog open
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(Dialog, EscapeEnterAndTheCloseBoxBecomeCommands) {
  TestPresenters presenters;
  ScriptedModalPresenter& presenter = presenters.modal;
  const struct {
    const char* what;
    std::function<void(CDialog&)> act;
    INT_PTR expected;
  } cases[] = {
      {"Escape", [](CDialog& d) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(d.Window(), &key);
       }, IDCANCEL},
      {"Enter", [](CDialog& d) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         QApplication::sendEvent(d.Window(), &key);
       }, IDOK},
      {"close box", [](CDialog& d) { d.Window()->close(); }, IDCANCEL},
  };
  for (const auto& c : cases) {
    ProbeDialog dialog(presenters.Get());
    presenter.Then(c.act);
    EXPECT_EQ(dialog.DoModal(), c.expected) << c.what;
  }
}

// The box goes through the dialog's own presenters, and the exchange stops.
TEST(Dialog, NumberFieldHoldingTextIsRefusedWithABox) {
  class NumberDialog : public CDialog {
   public:
    using CDialog::CDialog;
    int number = 7;

   protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 17, number); }
  };
  TestPresenters presenters;
  NumberDialog dialog(TestTemplate(), presenters.Get());
  dialog.Create(nullptr, false);
  EXPECT_EQ(dialog.GetDlgItemText(17), "7");
  dialog.SetDlgItemText(17, "sept");
  EXPECT_FALSE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.number, 7);
  const std::vector<ShownBox> shown = presenters.messageBoxes.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Entrez un entier.");
  EXPECT_EQ(shown[0].caption, "Orvandile");
  EXPECT_EQ(shown[0].style, MB_ICONEXCLAMATION);
}

TEST(Dialog, CommandsReachTheMessageMapByIdAndNotification) {
  TestPresenters presenters;
  ProbeDialog dialog(presenters.Get());
  dialog.Create(nullptr, false);
  const int changesAtStart = dialog.editChanges;
  qobject_cast<QAbstractButton*>(dialog.GetDlgItem(11)->GetSafeWidget())->click();
  qobject_cast<QLineEdit*>(dialog.GetDlgItem(10)->GetSafeWidget())->setText("x");
  EXPECT_EQ(dialog.autoClicks, 1);
  EXPECT_EQ(dialog.editChanges, changesAtStart + 1);
  EXPECT_EQ(dialog.SendMessage(WM_USER + 7, 3, 4), 42);
  EXPECT_EQ(dialog.received, std::vector<int>{7});
}

TEST(Dialog, QtPresenterRunsAnEventLoopUntilEndDialog) {
  QtPresenters qt;
  ProbeDialog dialog(qt.Get());
  QTimer::singleShot(0, [&dialog] { Button(dialog, IDOK)->click(); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(Dialog, QtPresenterRunsAModalDialogInsideAnother) {
  QtPresenters qt;
  ProbeDialog outer(qt.Get());
  ProbeDialog inner(qt.Get());
  INT_PTR innerResult = 0;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&inner] { Button(inner, IDCANCEL)->click(); });
    innerResult = inner.DoModal();
    EXPECT_NE(outer.Window(), nullptr);  // the outer run goes on
    Button(outer, IDOK)->click();
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(innerResult, IDCANCEL);
}

TEST(Dialog, TimersTickWithTheirIdsUntilKilled) {
  TestPresenters presenters;
  ProbeDialog dialog(presenters.Get());
  dialog.Create(nullptr, false);
  dialog.SetTimer(4, 5);
  dialog.SetTimer(6, 5);
  QElapsedTimer clock;
  clock.start();
  while (dialog.ticks.size() < 4 && clock.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_NE(std::count(dialog.ticks.begin(), dialog.ticks.end(), 4), 0);
  EXPECT_NE(std::count(dialog.ticks.begin(), dialog.ticks.end(), 6), 0);
  EXPECT_TRUE(dialog.KillTimer(4));
  EXPECT_TRUE(dialog.KillTimer(6));
  EXPECT_FALSE(dialog.KillTimer(6));
  dialog.ticks.clear();
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 40) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_TRUE(dialog.ticks.empty());
}

TEST(Dialog, PostedMessageWaitsForTheEventLoop) {
  TestPresenters presenters;
  ProbeDialog dialog(presenters.Get());
  EXPECT_TRUE(dialog.PostMessage(WM_USER + 7, 1, 1));
  EXPECT_TRUE(dialog.received.empty());
  QApplication::processEvents();
  EXPECT_EQ(dialog.received, std::vector<int>{2});
}

TEST(Dialog, GetDlgItemIntReadsNumbersAndRefusesTheRest) {
  TestPresenters presenters;
  ProbeDialog dialog(presenters.Get());
  dialog.Create(nullptr, false);
  const struct {
    const char* text;
    bool isSigned;
    UINT value;
    bool translated;
  } cases[] = {
      {"3000", false, 3000, true}, {" 12 ", false, 12, true}, {"", false, 0, false},
      {"12a", false, 0, false},    {"-5", false, 0, false},   {"-5", true, static_cast<UINT>(-5), true},
  };
  for (const auto& c : cases) {
    dialog.SetDlgItemText(10, c.text);
    bool translated = !c.translated;
    EXPECT_EQ(dialog.GetDlgItemInt(10, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
}

}  // namespace
