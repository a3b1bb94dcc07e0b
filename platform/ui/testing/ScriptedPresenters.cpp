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

std::optional<std::string> ScriptedFolderBrowser::BrowseForFolder(CWnd*, const std::string& title,
                                                                  const std::string& start) {
  titles_.push_back(title);
  starts_.push_back(start);
  return next_;
}
