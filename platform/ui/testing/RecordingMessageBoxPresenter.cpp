#include "platform/ui/testing/RecordingMessageBoxPresenter.h"

void RecordingMessageBoxPresenter::Answer(int button) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_.push_back(button);
}

int RecordingMessageBoxPresenter::Show(const std::string& text, const std::string& caption, UINT style) {
  std::lock_guard<std::mutex> guard(lock_);
  shown_.push_back({text, caption, style});
  if (answers_.empty()) {
    return IDOK;
  }
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordingMessageBoxPresenter::Tell(const std::string& text, const std::string& caption, UINT style) {
  std::lock_guard<std::mutex> guard(lock_);
  shown_.push_back({text, caption, style, true});
}

std::vector<ShownBox> RecordingMessageBoxPresenter::Shown() const {
  std::lock_guard<std::mutex> guard(lock_);
  return shown_;
}

std::vector<std::string> RecordingMessageBoxPresenter::Texts() const {
  std::vector<std::string> texts;
  for (const ShownBox& box : Shown()) {
    texts.push_back(box.text);
  }
  return texts;
}
