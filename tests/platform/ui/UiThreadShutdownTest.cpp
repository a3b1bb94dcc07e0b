// A worker waiting on the UI thread when the application object goes away
// is let go instead of waiting for ever. Its own program: the test makes and
// ends the application object itself.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/ui/UiThread.h"

namespace {

TEST(UiThreadShutdown, SendWaitingWhenTheApplicationEndsIsReleased) {
  int argc = 1;
  char name[] = "ui_thread_shutdown_test";
  char* argv[] = {name, nullptr};
  auto application = std::make_unique<QCoreApplication>(argc, argv);
  InitUiThread();

  const auto target = std::make_shared<int>(0);
  std::atomic<bool> returned{false};
  bool handed = true;
  bool ran = false;
  std::promise<void> sending;
  std::thread worker([&] {
    sending.set_value();
    handed = RunOnUiThread(target, [&ran] { ran = true; });
    returned.store(true, std::memory_order_release);
  });
  sending.get_future().wait();
  // The event loop never runs: the task stays queued until the application ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  application.reset();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!returned.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!returned.load(std::memory_order_acquire)) {
    worker.detach();
    FAIL() << "the waiting worker was never released";
  }
  worker.join();
  EXPECT_FALSE(handed);
  EXPECT_FALSE(ran);
}

}  // namespace
