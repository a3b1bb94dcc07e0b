#pragma once
// Records the message boxes a test's code shows, instead of showing them.

#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/MessageBox.h"

struct ShownBox {
  std::string text;
  std::string caption;
  UINT style;
};

class RecordingPresenter : public MessageBoxPresenter {
 public:
  RecordingPresenter() = default;
  RecordingPresenter(const RecordingPresenter&) = delete;
  RecordingPresenter& operator=(const RecordingPresenter&) = delete;

  int Show(const std::string& text, const std::string& caption, UINT style) override {
    std::lock_guard<std::mutex> guard(lock_);
    shown_.push_back(ShownBox{text, caption, style});
    return IDOK;
  }
  std::vector<ShownBox> Shown() const {
    std::lock_guard<std::mutex> guard(lock_);
    return shown_;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const ShownBox& box : Shown()) {
      texts.push_back(box.text);
    }
    return texts;
  }

 private:
  mutable std::mutex lock_;
  std::vector<ShownBox> shown_;
};
