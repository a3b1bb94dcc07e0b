// Messages and message boxes asked for from worker threads are carried out
// on the UI thread while the worker waits.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <atomic>
#include <thread>

#include "platform/ui/Dialog.h"
#include "platform/ui/QtMessageBoxPresenter.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "tests/platform/ui/ModalHelpers.h"
#include "tests/platform/ui/TestTemplate.h"
#include "tests/support/Settle.h"

namespace {

class CountingDialog : public CDialog {
 public:
  explicit CountingDialog(const Presenters& presenters) : CDialog(TestTemplate(), presenters) {}
  std::thread::id handledOn;
  int handled = 0;  // UI thread only

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 1) {
      handledOn = std::this_thread::get_id();
      ++handled;
      return static_cast<LRESULT>(wParam) * 2;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

void SpinUntil(const std::atomic<bool>& done) {
  Settle([&] { return done.load(std::memory_order_acquire); }, std::chrono::seconds(10));
}

TEST(CrossThread, SendFromAWorkerWaitsUntilTheUiThreadHandledIt) {
  TestPresenters presenters;
  CountingDialog dialog(presenters.Get());
  std::atomic<bool> done{false};
  LRESULT answer = 0;
  int handledWhenAnswered = -1;
  std::thread worker([&] {
    answer = dialog.SendMessage(WM_USER + 1, 21, 0);
    done.store(true, std::memory_order_release);
  });
  SpinUntil(done);
  worker.join();
  handledWhenAnswered = dialog.handled;
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(handledWhenAnswered, 1);
  EXPECT_EQ(dialog.handledOn, std::this_thread::get_id());
}

TEST(CrossThread, PostFromAWorkerIsHandledOnTheUiThread) {
  TestPresenters presenters;
  CountingDialog dialog(presenters.Get());
  std::thread worker([&] { dialog.PostMessage(WM_USER + 1, 1, 0); });
  worker.join();
  QApplication::processEvents();
  EXPECT_EQ(dialog.handled, 1);
  EXPECT_EQ(dialog.handledOn, std::this_thread::get_id());
}

// Posted before the window went, the message is dropped; the queue goes on
// for the windows that are still there.
TEST(CrossThread, MessagesPostedToAWindowThatIsGoneAreDropped) {
  TestPresenters presenters;
  struct TallyingDialog : CountingDialog {
    TallyingDialog(const Presenters& p, int& tally) : CountingDialog(p), tally_(tally) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_USER + 1) ++tally_;
      return CountingDialog::WindowProc(message, wParam, lParam);
    }
    int& tally_;
  };
  int reachedGone = 0;
  auto gone = std::make_unique<TallyingDialog>(presenters.Get(), reachedGone);
  CountingDialog staying(presenters.Get());
  std::thread worker([target = gone.get(), &staying] {
    target->PostMessage(WM_USER + 1, 1, 0);
    staying.PostMessage(WM_USER + 1, 1, 0);
  });
  worker.join();
  gone.reset();
  ASSERT_TRUE(Settle([&] { return staying.handled == 1; }));
  EXPECT_EQ(reachedGone, 0) << "the message reached a window that is gone";
}

TEST(CrossThread, MessageBoxFromAWorkerShowsOnTheUiThreadAndAnswers) {
  QtMessageBoxPresenter presenter;
  std::atomic<bool> done{false};
  int answer = 0;
  QString seenText;
  WhenModalOpens([&seenText](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    seenText = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  std::thread worker([&] {
    answer = presenter.Show("Voulez vous quitter Orvandile ?", "Orvandile", MB_YESNO | MB_ICONWARNING);
    done.store(true, std::memory_order_release);
  });
  SpinUntil(done);
  worker.join();
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(seenText, QString::fromUtf8("Voulez vous quitter Orvandile ?"));
}

}  // namespace
