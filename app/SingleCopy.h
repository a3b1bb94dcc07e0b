#pragma once
// One copy of the program per user and display. The first copy listens on a
// socket of its own (in the abstract namespace, named for the user and the
// display); a copy started while it runs asks it to show its window and
// ends, as a desktop user expects: two copies would both drive AOL and the
// routes. Only requests from the same user are heeded, and only a listener
// of the same user is asked.

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

#include "platform/UniqueFd.h"

class SingleCopy {
 public:
  // Claims the name for this copy. When another copy of this user holds it,
  // that copy is asked to show its window and First() is false.
  explicit SingleCopy(const std::string& display);
  ~SingleCopy();
  SingleCopy(const SingleCopy&) = delete;
  SingleCopy& operator=(const SingleCopy&) = delete;

  bool First() const { return first_; }
  // Called on the UI thread for each request of a later copy; the
  // application object must exist.
  void OnShowAsked(std::function<void()> show);

 private:
  void Accept();

  bool first_ = true;
  UniqueFd listener_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> show_;
};
