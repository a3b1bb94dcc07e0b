#pragma once
// A message-box presenter for tests: it records every box instead of showing
// it and answers from a queue, from any thread; told boxes are recorded too.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/MessageBox.h"

struct ShownBox {
  std::string text;
  std::string caption;
  UINT style = 0;
  bool told = false;  // shown by Tell: it held nothing
};

// Handed to whatever shows boxes. Answers IDOK when its queue is empty.
class RecordingMessageBoxPresenter : public MessageBoxPresenter {
 public:
  RecordingMessageBoxPresenter() = default;
  RecordingMessageBoxPresenter(const RecordingMessageBoxPresenter&) = delete;
  RecordingMessageBoxPresenter& operator=(const RecordingMessageBoxPresenter&) = delete;

  // The button the next box answers.
  void Answer(int button);
  int Show(const std::string& text, const std::string& caption, UINT style) override;
  void Tell(const std::string& text, const std::string& caption, UINT style) override;
  std::vector<ShownBox> Shown() const;
  // The texts of the boxes shown, oldest first.
  std::vector<std::string> Texts() const;

 private:
  mutable std::mutex lock_;
  std::deque<int> answers_;
  std::vector<ShownBox> shown_;
};
