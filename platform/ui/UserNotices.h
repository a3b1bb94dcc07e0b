#pragma once
// What the user must be told that no command of theirs asked for: a power
// the program lacks, a module that did not load, a route change the kernel
// refused, a browser that did not open. Each kind is told once per run; the
// notices may come from any thread, before the window is there too, and the
// window shows them from its loop, where a box may wait for the user.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class UserNotices {
 public:
  // Queues the text unless a notice of this kind was told already in this
  // run; the window is woken to show it. True when it was queued.
  bool Tell(const std::string& kind, const std::string& text);
  // What wakes the window (it posts itself a message); empty: none yet.
  // Notices told before are shown at the next wake.
  void SetWake(std::function<void()> wake);
  // The texts waiting, oldest first; they wait no more.
  std::vector<std::string> TakePending();

 private:
  std::mutex lock_;
  std::set<std::string> told_;
  std::vector<std::string> pending_;
  std::function<void()> wake_;
};
