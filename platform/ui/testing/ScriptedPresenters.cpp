#include "platform/ui/testing/ScriptedPresenters.h"

#include "platform/ui/Dialog.h"

void ScriptedModalPresenter::RunModal(CDialog& dialog) {
  templatesRun_.push_back(dialog.Template().id);
  if (scripts_.empty()) {
    return;
  }
  Script script = std::move(scripts_.front());
  scripts_.pop_front();
  script(dialog);
}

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

std::vector<ShownBox> RecordingMessageBoxPresenter::Shown() const {
  std::lock_guard<std::mutex> guard(lock_);
  return shown_;
}

std::optional<std::string> ScriptedFolderBrowser::BrowseForFolder(CWnd*, const std::string& title) {
  titles_.push_back(title);
  return next_;
}
