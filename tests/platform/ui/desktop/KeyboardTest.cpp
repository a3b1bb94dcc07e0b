// The dialogs' keys as a Windows user presses them: Tab, Enter and the
// default button, the trackbar keys, the arrow keys within a group, the
// focus and the selection at opening. Real key events, under a window
// manager.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "platform/ui/Controls.h"
#include "platform/ui/QtPresenters.h"
#include "tests/platform/ui/desktop/RecordingDialog.h"

namespace {

class Keyboard : public ::testing::Test {
 protected:
  Desktop& input = Desktop::Input();
  QtPresenters qt;
  Heard heard;
};

// Background tasks: a report list that has the focus gives it up to Tab
// and Shift+Tab and keeps its row.
TEST_F(Keyboard, TabAndShiftTabLeaveTheReportList) {
  RecordingDialog dialog(136, qt.Get(), heard);
  ASSERT_TRUE(Shown(dialog));
  CListCtrl list;
  list.Attach(Control(dialog, 1034));
  list.InsertColumn(0, " Ip");
  list.InsertColumn(1, "Nom");
  for (const char* address : {"192.0.2.1", "192.0.2.2", "192.0.2.3"}) list.InsertItem(list.GetItemCount(), address);
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // From the first tab stop (1015) to the list: 1016, 1017, 1023, 1025, 1034.
  EXPECT_EQ(FocusedId(dialog), 1015);
  for (int i = 0; i < 5; ++i) input.Key(XK_Tab);
  ASSERT_EQ(FocusedId(dialog), 1034);
  input.Key(XK_Tab);
  EXPECT_EQ(FocusedId(dialog), 1);
  input.Key(XK_Tab, {XK_Shift_L});
  EXPECT_EQ(FocusedId(dialog), 1034);
  input.Key(XK_Tab, {XK_Shift_L});
  EXPECT_EQ(FocusedId(dialog), 1025);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
}

// Chat window: no default button, so Enter away from a push button is IDOK
// (which the chat window ignores); the read-only conversation is no tab
// stop, the input box has the focus at opening.
TEST_F(Keyboard, WithoutADefaultButtonEnterIsIdokAndTheFocusFollowsTheTabStops) {
  RecordingDialog dialog(161, qt.Get(), heard);
  dialog.ignoreOk = true;
  ASSERT_TRUE(Shown(dialog));
  auto* send = Control<QPushButton>(dialog, 1020);
  EXPECT_FALSE(send->isDefault());
  EXPECT_EQ(FocusedId(dialog), 1059);
  std::vector<int> cycle;
  for (int i = 0; i < 4; ++i) {
    input.Key(XK_Tab);
    cycle.push_back(FocusedId(dialog));
  }
  EXPECT_EQ(cycle, (std::vector<int>{1058, 1020, 1062, 1059}));

  for (int away : {1058, 1060}) {
    input.Click(Control(dialog, away));
    ASSERT_EQ(FocusedId(dialog), away);
    EXPECT_FALSE(send->isDefault()) << away;
    input.Key(XK_Return);
    EXPECT_EQ(heard.Count(IDOK, BN_CLICKED), away == 1058 ? 1 : 2) << away;
  }
  EXPECT_EQ(heard.Count(1020, BN_CLICKED), 0);
  // A push button with the focus looks default and Enter presses it.
  input.Key(XK_Tab, {XK_Shift_L});  // from the conversation, back to QUIT
  input.Key(XK_Tab, {XK_Shift_L});
  ASSERT_EQ(FocusedId(dialog), 1020);
  EXPECT_TRUE(send->isDefault());
  input.Key(XK_Return);
  EXPECT_EQ(heard.Count(1020, BN_CLICKED), 1);
}

// AOL strings: the template's default button gives its look to the focused
// push button and takes it back; the edit focused at opening has its text
// selected, so that typing replaces it.
TEST_F(Keyboard, DefaultButtonLendsItsLookAndTheFirstEditIsSelected) {
  class Strings : public RecordingDialog {
   public:
    using RecordingDialog::RecordingDialog;
    std::string adapter = "AOL Adapter";

   protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1025, adapter); }
  };
  Strings dialog(132, qt.Get(), heard);
  const INT_PTR result = RunModally(dialog, [&] {
    EXPECT_EQ(FocusedId(dialog), 1025);
    input.Type("Tun");
    EXPECT_EQ(dialog.GetDlgItemText(1025), "Tun");
    auto* ok = Control<QPushButton>(dialog, IDOK);
    auto* cancel = Control<QPushButton>(dialog, IDCANCEL);
    EXPECT_TRUE(ok->isDefault());
    for (int i = 0; i < 11; ++i) input.Key(XK_Tab);  // past the nine other edits and OK
    ASSERT_EQ(FocusedId(dialog), IDCANCEL);
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(ok->isDefault());
    input.Key(XK_Tab);  // the first edit again: OK is the default once more
    EXPECT_TRUE(ok->isDefault());
    input.Key(XK_Return);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.adapter, "Tun");
}

// Background tasks' ping slider, 1 to 60 at 30: Up and PageUp lower it,
// Down and PageDown raise it, Home and End go to the ends; each key sends
// its code, then TB_ENDTRACK. The page is a fifth of the range (11).
TEST_F(Keyboard, TrackbarKeysMoveAsOnWindowsAndEndTheirTrack) {
  RecordingDialog dialog(136, qt.Get(), heard);
  ASSERT_TRUE(Shown(dialog));
  CSliderCtrl slider;
  slider.Attach(Control(dialog, 1017));
  slider.SetRange(1, 60);
  const struct {
    xcb_keysym_t key;
    UINT code;
    int position;
  } cases[] = {
      {XK_Up, TB_LINEUP, 29},       {XK_Down, TB_LINEDOWN, 31},   {XK_Left, TB_LINEUP, 29},
      {XK_Right, TB_LINEDOWN, 31},  {XK_Prior, TB_PAGEUP, 19},    {XK_Next, TB_PAGEDOWN, 41},
      {XK_Home, TB_TOP, 1},         {XK_End, TB_BOTTOM, 60},
  };
  input.Click(Control(dialog, 1016));
  input.Key(XK_Tab);
  ASSERT_EQ(FocusedId(dialog), 1017);
  for (const auto& c : cases) {
    slider.SetPos(30);
    heard.scrolls.clear();
    input.Key(c.key);
    EXPECT_EQ(slider.GetPos(), c.position) << c.key;
    const std::vector<std::pair<UINT, int>> expected{{c.code, c.position}, {TB_ENDTRACK, c.position}};
    EXPECT_EQ(heard.scrolls, expected) << c.key;
  }
}

// Quotas: each check box is a group of its own, so the arrow keys keep the
// focus on it; in a template without groups they go round all the controls
// that take the focus.
TEST_F(Keyboard, ArrowKeysStayWithinTheGroup) {
  RecordingDialog quotas(133, qt.Get(), heard);
  quotas.ignoreCancel = true;
  ASSERT_TRUE(Shown(quotas));
  for (int i = 0; i < 4; ++i) input.Key(XK_Tab);  // OK, 1045, 1037, 1038, then 1051
  ASSERT_EQ(FocusedId(quotas), 1051);
  for (xcb_keysym_t key : {XK_Down, XK_Right, XK_Up}) {
    input.Key(key);
    EXPECT_EQ(FocusedId(quotas), 1051) << key;
  }
  quotas.DestroyWindow();

  RecordingDialog account(162, qt.Get(), heard);
  ASSERT_TRUE(Shown(account));
  input.Key(XK_Tab, {XK_Shift_L});  // from the first edit back to Annuler, then OK
  input.Key(XK_Tab, {XK_Shift_L});
  ASSERT_EQ(FocusedId(account), IDOK);
  std::vector<int> visited;
  for (xcb_keysym_t key : {XK_Down, XK_Up, XK_Right, XK_Down}) {
    input.Key(key);
    visited.push_back(FocusedId(account));
  }
  // Past the end, round to the first control that takes the focus, an edit,
  // which keeps the arrow keys.
  EXPECT_EQ(visited, (std::vector<int>{IDCANCEL, IDOK, IDCANCEL, 1056}));
}

// Chat window's nick list: tabbing into it with nothing selected puts the
// caret on the first row but selects nothing and notifies nothing; a click
// selects and notifies.
TEST_F(Keyboard, TabbingIntoAListBoxSelectsNothing) {
  RecordingDialog dialog(161, qt.Get(), heard);
  dialog.ignoreOk = true;
  ASSERT_TRUE(Shown(dialog));
  CListBox nicks;
  nicks.Attach(Control(dialog, 1058));
  for (const char* nick : {"alice", "bob", "carole"}) nicks.AddString(nick);
  input.Key(XK_Tab);
  ASSERT_EQ(FocusedId(dialog), 1058);
  EXPECT_EQ(nicks.GetCurSel(), LB_ERR);
  int index = 5;
  CDataExchange read(&dialog, true);
  DDX_LBIndex(&read, 1058, index);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(heard.Count(1058, LBN_SELCHANGE), 0);

  auto* list = Control<QListWidget>(dialog, 1058);
  input.ClickAt(list, list->visualItemRect(list->item(2)).center() + list->viewport()->pos());
  EXPECT_EQ(nicks.GetCurSel(), 2);
  EXPECT_EQ(heard.Count(1058, LBN_SELCHANGE), 1);
  nicks.SetCurSel(0);  // the program's own choice is not notified
  EXPECT_EQ(heard.Count(1058, LBN_SELCHANGE), 1);
}

// The conversation takes lines from the program without a change
// notification, as a multi-line edit does; typing in the input box is one.
TEST_F(Keyboard, MultiLineEditsNotifyTheUsersChangesOnly) {
  RecordingDialog dialog(161, qt.Get(), heard);
  dialog.ignoreOk = true;
  ASSERT_TRUE(Shown(dialog));
  dialog.SetDlgItemText(1060, "alice: bonjour\r\n");
  dialog.SetDlgItemText(1059, "brouillon");
  EXPECT_EQ(heard.Count(1060, EN_CHANGE), 0);
  EXPECT_EQ(heard.Count(1059, EN_CHANGE), 0);
  input.Type("x");
  EXPECT_EQ(heard.Count(1059, EN_CHANGE), 1);
}

}  // namespace
