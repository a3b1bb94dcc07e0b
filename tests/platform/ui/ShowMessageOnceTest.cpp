#include "platform/ui/ShowMessageOnce.h"

#include "platform/ui/testing/RecordingMessageBoxPresenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Holds the first box open until released, to show that the lock is not held meanwhile.
class BlockingPresenter : public MessageBoxPresenter {
 public:
  int Show(const std::string&, const std::string&, UINT) override {
    std::unique_lock<std::mutex> guard(lock);
    ++opened;
    opening.notify_all();
    released.wait(guard, [this] { return release; });
    return IDOK;
  }
  void Tell(const std::string&, const std::string&, UINT) override {}
  std::mutex lock;
  std::condition_variable opening, released;
  int opened = 0;
  bool release = false;
};

TEST(ShowMessageOnce, ShowsEachTextOnceAndAnswersOneAfter) {
  RecordingMessageBoxPresenter presenter;
  ShownTexts shown;
  const MessageBoxes boxes{presenter, shown};
  presenter.Answer(IDCANCEL);
  presenter.Answer(IDCANCEL);
  EXPECT_EQ(ShowMessageOnce(boxes, "texte A", MB_ICONERROR), IDCANCEL);
  EXPECT_EQ(ShowMessageOnce(boxes, "texte A", MB_ICONERROR), 1);
  EXPECT_EQ(ShowMessageOnce(boxes, "texte A ", MB_ICONERROR), IDCANCEL);  // whole-text comparison
  ASSERT_EQ(presenter.Shown().size(), 2u);
  EXPECT_EQ(presenter.Shown()[0].style, MB_ICONERROR);
}

TEST(ShowMessageOnce, SecondCallReturnsWhileFirstBoxIsOpen) {
  BlockingPresenter presenter;
  ShownTexts shown;
  const MessageBoxes boxes{presenter, shown};
  std::thread first([&boxes] { ShowMessageOnce(boxes, "texte C", MB_OK); });
  {
    std::unique_lock<std::mutex> guard(presenter.lock);
    presenter.opening.wait(guard, [&] { return presenter.opened == 1; });
  }
  EXPECT_EQ(ShowMessageOnce(boxes, "texte C", MB_OK), 1);
  {
    std::lock_guard<std::mutex> guard(presenter.lock);
    presenter.release = true;
  }
  presenter.released.notify_all();
  first.join();
  EXPECT_EQ(presenter.opened, 1);
}

}  // namespace
