// The controls a template makes behave as their Windows kinds do.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "tests/platform/ui/TestTemplate.h"

namespace {

struct Heard {
  std::vector<std::pair<int, UINT>> commands;
  std::vector<NotifyInfo> notifies;
  std::vector<std::pair<int, UINT>> scrolls;  // control id, code
  std::vector<UINT> positions;
};

class ListeningDialog : public CDialog {
 public:
  ListeningDialog(Heard& heard, const Presenters& presenters) : CDialog(TestTemplate(), presenters), heard_(heard) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    heard_.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  BOOL OnNotify(const NotifyInfo& info, LRESULT* result) override {
    heard_.notifies.push_back(info);
    *result = 0;
    return 1;
  }
  void OnHScroll(UINT code, UINT pos, CWnd* bar) override {
    heard_.scrolls.emplace_back(bar ? bar->GetDlgCtrlID() : -1, code);
    heard_.positions.push_back(pos);
  }

 private:
  Heard& heard_;
};

class DialogControls : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.Create(nullptr, true);
    dialog.Window()->move(0, 0);
  }
  template <typename T>
  T* Widget(int id) {
    return qobject_cast<T*>(dialog.GetDlgItem(id)->GetSafeWidget());
  }
  Heard heard;
  TestPresenters presenters;
  ListeningDialog dialog{heard, presenters.Get()};
};

TEST_F(DialogControls, PlainCheckBoxLeavesItsTickToTheOwner) {
  Widget<QCheckBox>(11)->click();
  Widget<QCheckBox>(12)->click();
  EXPECT_EQ(dialog.IsDlgButtonChecked(11), BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(12), BST_UNCHECKED);
  EXPECT_EQ(heard.commands, (std::vector<std::pair<int, UINT>>{{11, BN_CLICKED}, {12, BN_CLICKED}}));
  dialog.CheckDlgButton(12, BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(12), BST_CHECKED);
}

TEST_F(DialogControls, UpDownWithReversedRangeStepsTheBuddyDownOnTheUpArrow) {
  dialog.SendDlgItemMessage(18, UDM_SETRANGE, 0, MAKELPARAM(1, 12));  // upper 1, lower 12
  dialog.SetDlgItemInt(17, 5);
  auto* upDown = Widget<UpDownControl>(18);
  upDown->StepUp();
  EXPECT_EQ(dialog.GetDlgItemText(17), "4");
  dialog.SetDlgItemInt(17, 1);
  upDown->StepUp();
  EXPECT_EQ(dialog.GetDlgItemText(17), "1");  // held at the bound
  upDown->StepDown();
  EXPECT_EQ(dialog.GetDlgItemText(17), "2");
  QTest::keyClick(Widget<QLineEdit>(17), Qt::Key_Up);
  EXPECT_EQ(dialog.GetDlgItemText(17), "1");
  // Each step wrote the buddy, which the dialog heard as a change.
  EXPECT_NE(std::count(heard.commands.begin(), heard.commands.end(), std::make_pair(17, EN_CHANGE)), 0);
}

TEST_F(DialogControls, SliderScrollsReachTheDialogButSettingThePositionDoesNot) {
  CSliderCtrl slider;
  slider.Attach(Widget<QSlider>(15));
  slider.SetRange(1, 60);
  slider.SetPos(30);
  EXPECT_TRUE(heard.scrolls.empty());
  Widget<QSlider>(15)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_EQ(heard.scrolls.size(), 1u);
  EXPECT_EQ(heard.scrolls[0], std::make_pair(15, SB_PAGERIGHT));
  EXPECT_EQ(heard.positions[0], static_cast<UINT>(slider.GetPos()));
  EXPECT_EQ(slider.GetPos(), 41);  // the page is a fifth of the range, 11
}

TEST_F(DialogControls, ReportListClickNamesTheRowOrNone) {
  CListCtrl list;
  list.Attach(Widget<QTableWidget>(16));
  list.InsertColumn(0, " Ip");
  list.InsertColumn(1, "Nom");
  list.InsertItem(0, "a");
  list.InsertItem(0, "b");  // rows stand where they are inserted
  list.SetItemText(0, 1, "bb");
  EXPECT_EQ(list.GetItemText(0, 0), "b");
  EXPECT_EQ(list.GetItemText(1, 0), "a");
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);

  QTableWidget* table = Widget<QTableWidget>(16);
  const QRect firstRow = table->visualRect(table->model()->index(0, 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, firstRow.center());
  QApplication::processEvents();
  const QRect lastRow = table->visualRect(table->model()->index(1, 0));
  const QPoint belowRows(5, lastRow.bottom() + 6);
  ASSERT_TRUE(table->viewport()->rect().contains(belowRows));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, belowRows);
  ASSERT_EQ(heard.notifies.size(), 2u);
  EXPECT_EQ(heard.notifies[0].idFrom, 16);
  EXPECT_EQ(heard.notifies[0].code, NM_CLICK);
  EXPECT_EQ(heard.notifies[0].item, 0);
  EXPECT_EQ(heard.notifies[0].subItem, 1);
  EXPECT_EQ(heard.notifies[1].item, -1);
}

TEST_F(DialogControls, HotTrackingSelectsTheRowUnderThePointerWithoutAClick) {
  CListCtrl list;
  list.Attach(Widget<QTableWidget>(16));
  list.InsertColumn(0, " Ip");
  list.InsertItem(0, "a");
  list.InsertItem(1, "b");
  QTableWidget* table = Widget<QTableWidget>(16);
  const QPoint second = table->visualRect(table->model()->index(1, 0)).center();
  QTest::mouseMove(table->viewport(), second);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);  // plain lists wait for a click
  list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_TRACKSELECT);
  QMouseEvent move(QEvent::MouseMove, QPointF(second), table->viewport()->mapToGlobal(QPointF(second)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &move);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_TRUE(table->showGrid());
  EXPECT_TRUE(heard.notifies.empty());  // hovering chooses nothing
}

TEST_F(DialogControls, MultiLineEditSpeaksWindowsLineBreaksAndAppends) {
  dialog.SetDlgItemText(14, "un\r\ndeux");
  EXPECT_EQ(dialog.GetDlgItemText(14), "un\r\ndeux");
  CEdit edit;
  edit.Attach(dialog.GetDlgItem(14)->GetSafeWidget());
  edit.SetSel(-1, -1);
  edit.ReplaceSel("\r\ntrois");
  EXPECT_EQ(dialog.GetDlgItemText(14), "un\r\ndeux\r\ntrois");
}

TEST_F(DialogControls, NotifyStaticClickIsACommand) {
  auto* label = Widget<QLabel>(19);
  QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(heard.commands, (std::vector<std::pair<int, UINT>>{{19, STN_CLICKED}}));
}

TEST_F(DialogControls, ListBoxMessagesInsertAndReset) {
  CWnd* list = dialog.GetDlgItem(20);
  list->SendMessage(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("premier"));
  list->SendMessage(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("second"));
  CListBox box;
  box.Attach(list->GetSafeWidget());
  EXPECT_EQ(box.GetText(0), "second");
  EXPECT_EQ(list->SendMessage(LB_GETCOUNT, 0, 0), 2);
  list->SendMessage(LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(box.GetCount(), 0);
  EXPECT_EQ(list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("un")), 0);
  EXPECT_EQ(list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("deux")), 1);
  EXPECT_EQ(box.GetText(1), "deux");
}

TEST_F(DialogControls, UpDownMessagesAndTheHandleSeeTheSameControl) {
  dialog.SendDlgItemMessage(18, UDM_SETRANGE, 0, MAKELPARAM(static_cast<uint16_t>(-3), 40));  // upper -3, lower 40
  dialog.SendDlgItemMessage(18, UDM_SETPOS, 0, MAKELPARAM(7, 0));
  CSpinButtonCtrl spin;
  spin.Attach(dialog.GetDlgItem(18)->GetSafeWidget());
  EXPECT_EQ(spin.GetPos(), 7);
  int lower = 0;
  int upper = 0;
  spin.GetRange(lower, upper);
  EXPECT_EQ(lower, 40);
  EXPECT_EQ(upper, -3);
  spin.SetPos(12);
  EXPECT_EQ(dialog.SendDlgItemMessage(18, UDM_GETPOS, 0, 0), 12);
  EXPECT_EQ(dialog.SendDlgItemMessage(18, UDM_GETRANGE, 0, 0), MAKELPARAM(static_cast<uint16_t>(-3), 40));
  // A message of another control kind goes past it.
  EXPECT_EQ(dialog.SendDlgItemMessage(18, LB_GETCOUNT, 0, 0), 0);
}

}  // namespace

// A one-line label and a check box keep the template's box whatever text
// the program gives them: a little too wide, a narrower cut of the font; far
// too wide, elided with the whole text in the tooltip and still read whole.
TEST(TextInBox, NarrowerCutThenElidedTheBoxAndTheWholeTextKept) {
  DialogTemplate t;
  t.id = 901;
  t.cx = 200;
  t.cy = 60;
  t.controls = {ControlTemplate{30, ControlKind::Static, "Libellé", 0, DialogUnitRect{10, 10, 60, 8}, 0},
                ControlTemplate{31, ControlKind::AutoCheckBox, "Case", ctl::TabStop, DialogUnitRect{10, 30, 70, 10}, 0}};
  TestPresenters presenters;
  CDialog dialog(t, presenters.Get());
  dialog.Create(nullptr, false);
  for (int id : {30, 31}) {
    CWnd* control = dialog.GetDlgItem(id);
    QWidget* widget = control->GetSafeWidget();
    const QRect box = widget->geometry();
    const int dialogStretch = dialog.Window()->font().stretch();
    // Texts measured in the dialog font against the room the control has
    // for them: one that fits, one just too wide, one twice as wide.
    const QFontMetrics metrics(dialog.Window()->font());
    const auto width = [&](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); };
    control->SetWindowText("e");
    const int besideText = qobject_cast<QCheckBox*>(widget) ? widget->sizeHint().width() - width("e") : 1;
    const int room = box.width() - besideText;
    // The shortest text wider than `wanted`.
    const auto textWiderThan = [&](int wanted) {
      std::string text = "Texte";
      while (width(text) <= wanted) text += "e";
      return text;
    };
    const std::string fits = textWiderThan(room - 12);
    ASSERT_LE(width(fits), room) << id;
    const std::string slightly = textWiderThan(room);
    const std::string far = textWiderThan(room * 2);
    control->SetWindowText(fits);
    EXPECT_EQ(widget->font().stretch(), dialogStretch) << id;
    control->SetWindowText(slightly);
    EXPECT_LT(widget->font().stretch(), dialogStretch) << id << ": narrower";
    EXPECT_TRUE(widget->toolTip().isEmpty()) << id;
    control->SetWindowText(far);
    EXPECT_EQ(control->GetWindowText(), far) << id << ": read whole";
    EXPECT_EQ(widget->toolTip().toStdString(), far) << id;
    const QString shown = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                        : qobject_cast<QAbstractButton*>(widget)->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << id << ": " << shown.toStdString();
    control->SetWindowText(fits);
    EXPECT_EQ(control->GetWindowText(), fits) << id;
    EXPECT_TRUE(widget->toolTip().isEmpty()) << id;
    EXPECT_EQ(widget->geometry(), box) << id << ": the template's box";
  }
}
