#pragma once
// Typing off the caller's thread: a thread with a connection of its own to
// the X server types one text at a time, so that waiting for a busy receiver
// to read its keys never holds the UI thread. Made at the first text.

#include "platform/windows/WindowSystem.h"

#include <xcb/xcb.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class X11TypingWorker {
 public:
  explicit X11TypingWorker(std::string display) : display_(std::move(display)) {}
  // Cuts short a wait for a receiver, then joins.
  ~X11TypingWorker();
  X11TypingWorker(const X11TypingWorker&) = delete;
  X11TypingWorker& operator=(const X11TypingWorker&) = delete;

  // False, with nothing started, while another text is under way.
  bool Start(xcb_window_t window, std::u32string text, xcb_timestamp_t time);
  TypingOutcome Result();
  // Until the outcome of the text under way is known.
  TypingOutcome Wait();

 private:
  struct Job {
    xcb_window_t window;
    std::u32string text;
    xcb_timestamp_t time;
  };
  void Run();

  std::string display_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Job> job_;  // taken by the thread
  TypingOutcome outcome_ = TypingOutcome::kNotTyped;
  bool stopping_ = false;
  int stopEvent_ = -1;  // an eventfd, readable once stopping
  std::thread thread_;
};
