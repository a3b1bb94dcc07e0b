// The dialogs' windows as a user meets them on the desktop: who owns a
// modal run, a click on a blocked owner, the application's quit, the window
// menu and its Close, minimising, the sizes, the client edge, check boxes
// and read-only edits.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include "platform/ui/ModalRuns.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/QuitSignal.h"
#include "tests/platform/ui/desktop/RecordingDialog.h"

namespace {

class Windows : public ::testing::Test {
 protected:
  Desktop& input = Desktop::Input();
  QtPresenters qt;
  Heard heard;
  Heard mainHeard;
  // The main window, template 102, as the application names it.
  RecordingDialog main{102, qt.Get(), mainHeard};
  void SetUp() override { SetMainWnd(&main); }

  INT_PTR RunMain(const std::function<void()>& act) { return RunModally(main, act); }
};

// The frames as the window manager has laid them (a widget's own copy of
// its frame may lag behind).
QRect Frame(const QWidget* window) { return window->windowHandle()->frameGeometry(); }

bool CentredOver(const QWidget* inner, const QWidget* outer) {
  return (Frame(inner).center() - Frame(outer).center()).manhattanLength() <= 4;
}

// A modal dialog made with no parent belongs to the main window: it blocks
// it and stands over its centre; a click on the blocked main window gives
// the keyboard back to the dialog.
TEST_F(Windows, ModalRunWithoutOwnerBelongsToTheMainWindowAndKeepsTheKeyboard) {
  INT_PTR stringsResult = 0;
  RunMain([&] {
    RecordingDialog strings(132, qt.Get(), heard);
    stringsResult = RunModally(strings, [&] {
      EXPECT_EQ(strings.Window()->parentWidget(), main.Window());
      // The window manager places both frames in its own time.
      EXPECT_TRUE(Settle([&] { return CentredOver(strings.Window(), main.Window()); }))
          << "dialog " << Frame(strings.Window()).x() << "," << Frame(strings.Window()).y() << " "
          << Frame(strings.Window()).width() << "x" << Frame(strings.Window()).height() << " main "
          << Frame(main.Window()).x() << "," << Frame(main.Window()).y() << " " << Frame(main.Window()).width()
          << "x" << Frame(main.Window()).height();
      input.Click(Control(main, 1010));  // "Quitter", blocked
      EXPECT_EQ(mainHeard.Count(1010, BN_CLICKED), 0);
      EXPECT_TRUE(Settle([&] { return QApplication::activeWindow() == strings.Window(); }));
      input.Key(XK_Escape);
    });
  });
  EXPECT_EQ(stringsResult, IDCANCEL);
}

// A dialog within a dialog without parents nests: the inner one belongs to
// the outer one.
TEST_F(Windows, NestedModalRunsBelongToTheRunUnderWay) {
  RunMain([&] {
    RecordingDialog options(137, qt.Get(), heard);
    RecordingDialog tasks(136, qt.Get(), heard);
    EXPECT_EQ(RunModally(options, [&] {
                EXPECT_EQ(RunModally(tasks, [&] {
                            EXPECT_EQ(tasks.Window()->parentWidget(), options.Window());
                            input.Key(XK_Escape);
                          }),
                          IDCANCEL);
                input.Key(XK_Escape);
              }),
              IDCANCEL);
  });
}

// Quitting with the quota window open (which refuses Cancel) and the chat
// window shown: the runs end innermost first, each DoModal gives -1, the
// main window's destruction follows, and the chat window hears no close.
TEST_F(Windows, QuitEndsTheModalRunsInOrderAndClosesNothingElse) {
  const struct {
    const char* how;
    std::function<void()> quit;
  } ways[] = {
      {"SIGTERM", [] { kill(getpid(), SIGTERM); }},
      // What Qt hands the application when the session manager ends the session.
      {"the session's end", [] {
         QEvent quit(QEvent::Quit);
         QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
       }},
      {"PostQuitMessage", [] { PostQuitMessage(0); }},
  };
  QuitOnSignal(SIGTERM);
  for (const auto& way : ways) {
    Heard chatHeard;
    RecordingDialog chat(161, qt.Get(), chatHeard);
    chat.ignoreOk = true;
    chat.Create(nullptr, true);
    mainHeard = {};
    INT_PTR quotaResult = 0;
    const INT_PTR mainResult = RunMain([&] {
      RecordingDialog quotas(133, qt.Get(), mainHeard);
      quotas.ignoreCancel = true;
      quotaResult = RunModally(quotas, [&] {
        input.Key(XK_Escape);  // refused, as the quota window does
        EXPECT_FALSE(quotas.IsEnded());
        way.quit();
        EXPECT_TRUE(Settle([&] { return quotas.IsEnded(); })) << way.how;
      });
    });
    EXPECT_EQ(quotaResult, -1) << way.how;
    EXPECT_EQ(mainResult, -1) << way.how;
    EXPECT_EQ(mainHeard.destroyed, (std::vector<std::string>{"133", "102"})) << way.how;
    EXPECT_EQ(chatHeard.closes, 0) << way.how;
    EXPECT_TRUE(chat.Window()->isVisible()) << way.how;
    EXPECT_FALSE(QuitPosted()) << way.how;  // spent with the last run
  }
}

// The main window's menu loses Close and gains the about item: the menu
// shows it and sends it, the close button goes, and neither Alt+F4 nor a
// close from another client closes the window; a dialog with its Close
// closes on the same request.
TEST_F(Windows, WindowMenuWithoutCloseRefusesTheCloseAndSendsItsOwnItems) {
  class MainWindow : public RecordingDialog {
   public:
    using RecordingDialog::RecordingDialog;

   protected:
    BOOL OnInitDialog() override {
      CMenu* menu = GetSystemMenu(false);
      menu->RemoveMenu(6, MF_BYPOSITION);
      menu->RemoveMenu(5, MF_BYPOSITION);
      menu->AppendMenu(MF_SEPARATOR);
      menu->AppendMenu(MF_STRING, 16, "&A propos de ORVANDILE...");
      return CDialog::OnInitDialog();
    }
  };
  SetMainWnd(nullptr);
  MainWindow window(102, qt.Get(), mainHeard);
  ASSERT_TRUE(Shown(window));
  EXPECT_FALSE(window.Window()->windowFlags() & Qt::WindowCloseButtonHint);
  const CMenu& menu = *window.GetSystemMenu(false);
  ASSERT_EQ(menu.GetMenuItemCount(), 7);
  EXPECT_EQ(menu.GetMenuItemID(4), SC_MAXIMIZE);
  EXPECT_EQ(menu.GetMenuItemID(6), 16u);

  // Opened by a right click on the face; Up goes round to the last item.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QApplication::activePopupWidget() != nullptr) {
      poll.stop();
      input.Key(XK_Up);
      input.Key(XK_Return);
    }
  });
  poll.start(20);
  input.ClickAt(window.Window(), QPoint(5, window.Window()->height() - 3), 3);
  EXPECT_TRUE(Settle([&] { return !mainHeard.systemCommands.empty(); }));
  EXPECT_EQ(mainHeard.systemCommands, std::vector<UINT>{16});

  input.Key(XK_F4, {XK_Alt_L});
  input.AskToClose(window.Window());
  EXPECT_EQ(mainHeard.closes, 0);
  EXPECT_TRUE(window.Window()->isVisible());

  RecordingDialog strings(132, qt.Get(), heard);
  ASSERT_TRUE(Shown(strings));
  EXPECT_TRUE(strings.Window()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(strings.GetSystemMenu(false)->GetMenuItemCount(), 2);  // Move and Close
  input.AskToClose(strings.Window());
  EXPECT_EQ(heard.closes, 1);
  EXPECT_EQ(heard.Count(IDCANCEL, BN_CLICKED), 1);
}

// A pager minimises the options dialog, which has no minimise box, while
// the main window waits under it: the dialog comes back, and the main
// window, blocked, is neither minimised nor told so. The main window alone
// minimises.
TEST_F(Windows, MinimisingIsRefusedWithoutAMinimiseBoxAndUnderAModalRun) {
  RunMain([&] {
    RecordingDialog options(137, qt.Get(), heard);
    EXPECT_EQ(RunModally(options, [&] {
      input.AskToMinimize(options.Window());
      EXPECT_TRUE(Settle([&] { return !options.Window()->isMinimized() && QApplication::activeWindow() ==
                                                                            options.Window(); }));
      SettleFor(std::chrono::milliseconds(300));
      EXPECT_FALSE(options.Window()->isMinimized());
      EXPECT_FALSE(main.Window()->isMinimized());
      EXPECT_TRUE(main.Window()->isVisible());
      EXPECT_EQ(std::count(mainHeard.sizes.begin(), mainHeard.sizes.end(), SIZE_MINIMIZED), 0);
      input.Key(XK_Escape);
    }), IDCANCEL);
    input.AskToMinimize(main.Window());
    EXPECT_TRUE(Settle([&] { return main.Window()->isMinimized(); }));
    EXPECT_EQ(std::count(mainHeard.sizes.begin(), mainHeard.sizes.end(), SIZE_MINIMIZED), 1);
  });
}

// On the screen each dialog is its template at 6 x 13 base units, a client
// edge adding two pixels each side.
TEST_F(Windows, DialogsHaveTheirTemplatesSizesAtWindowsBaseUnits) {
  const struct {
    UINT id;
    QSize size;
  } cases[] = {
      {100, {353, 205}},  // 235 x 126
      {132, {357, 538}},  // 238 x 331
      {133, {609, 444}},  // 406 x 273
      {136, {566, 453}},  // 377 x 279
      {137, {429, 489}},  // 286 x 301
      {161, {528, 418}},  // 349 x 255 and the client edge
      {162, {240, 212}},  // 157 x 128 and the client edge
  };
  for (const auto& c : cases) {
    RecordingDialog dialog(c.id, qt.Get(), heard);
    ASSERT_TRUE(Shown(dialog)) << c.id;
    const QSize onScreen = input.ServerSize(dialog.Window());
    EXPECT_LE(std::abs(onScreen.width() - c.size.width()), 2) << c.id << " width " << onScreen.width();
    EXPECT_LE(std::abs(onScreen.height() - c.size.height()), 2) << c.id << " height " << onScreen.height();
  }
}

// The client edge is drawn sunken around the face; the read-only
// conversation shows the face behind its text; a click on the blank right
// part of a check box ticks it.
TEST_F(Windows, ClientEdgeReadOnlyFaceAndTheCheckBoxesWholeRectangle) {
  RecordingDialog chat(161, qt.Get(), heard);
  chat.ignoreOk = true;
  ASSERT_TRUE(Shown(chat));
  const QImage face = chat.Window()->grab().toImage();
  EXPECT_EQ(face.pixelColor(0, 0), QColor(128, 128, 128));
  EXPECT_EQ(face.pixelColor(1, 1), QColor(64, 64, 64));
  EXPECT_EQ(face.pixelColor(face.width() - 1, face.height() - 1), QColor(Qt::white));
  auto* conversation = Control<QPlainTextEdit>(chat, 1060);
  const QImage inside = conversation->viewport()->grab().toImage();
  EXPECT_EQ(inside.pixelColor(inside.width() / 2, inside.height() / 2), DialogWindow::FaceColour());
  auto* typing = Control<QPlainTextEdit>(chat, 1059);
  const QImage writable = typing->viewport()->grab().toImage();
  EXPECT_EQ(writable.pixelColor(writable.width() / 2, writable.height() / 2), QColor(Qt::white));

  RecordingDialog options(137, qt.Get(), heard);
  ASSERT_TRUE(Shown(options));
  auto* box = Control<QCheckBox>(options, 1065);  // "AOL 7.0", 75 units wide
  ASSERT_FALSE(box->isChecked());
  input.ClickAt(box, QPoint(box->width() - 4, box->height() / 2));
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(heard.Count(1065, BN_CLICKED), 1);
}

}  // namespace
