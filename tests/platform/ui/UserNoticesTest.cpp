// The run's notices: each kind told once, whatever its text; told before the
// window is there, shown at its first wake; none woken once it has gone.

#include "platform/ui/UserNotices.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(UserNotices, EachKindOnceAndTheWindowWokenForIt) {
  UserNotices notices;
  EXPECT_TRUE(notices.Tell("powers", "Orvandile n'a pas les droits"));
  EXPECT_FALSE(notices.Tell("powers", "another text of the same kind"));
  int wakes = 0;
  notices.SetWake([&] { ++wakes; });
  EXPECT_EQ(wakes, 1) << "what was told before the window is shown at once";
  EXPECT_TRUE(notices.Tell("routes", "route refusée"));
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(notices.TakePending(), (std::vector<std::string>{"Orvandile n'a pas les droits", "route refusée"}));
  EXPECT_TRUE(notices.TakePending().empty());
  notices.SetWake(nullptr);
  EXPECT_TRUE(notices.Tell("shell", "xdg-open"));
  EXPECT_EQ(wakes, 2);
}

TEST(UserNotices, ToldFromManyThreadsEachKindOnce) {
  UserNotices notices;
  std::vector<std::thread> tellers;
  for (int i = 0; i < 8; ++i) {
    tellers.emplace_back([&notices, i] { notices.Tell(i % 2 ? "routes" : "shell", "text " + std::to_string(i)); });
  }
  for (std::thread& teller : tellers) teller.join();
  EXPECT_EQ(notices.TakePending().size(), 2u);
}

}  // namespace
