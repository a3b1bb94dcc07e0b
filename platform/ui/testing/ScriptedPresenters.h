#pragma once
// Presenters for tests: modal dialogs and the folder browser answer from a
// script and never wait on a window; message boxes are recorded
// (RecordingMessageBoxPresenter.h). TestPresenters holds one of each.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/FolderBrowser.h"
#include "platform/ui/ModalPresenter.h"
#include "platform/ui/Presenters.h"
#include "platform/ui/testing/RecordingMessageBoxPresenter.h"

// Each modal run takes the next script, which may press buttons, type into
// controls or call EndDialog; a run without a script, or whose script leaves
// the dialog open, ends with IDCANCEL.
class ScriptedModalPresenter : public ModalPresenter {
 public:
  using Script = std::function<void(CDialog&)>;
  void Then(Script script) { scripts_.push_back(std::move(script)); }
  void RunModal(CDialog& dialog) override;
  const std::vector<int>& TemplatesRun() const { return templatesRun_; }

 private:
  std::deque<Script> scripts_;
  std::vector<int> templatesRun_;
};

class ScriptedFolderBrowser : public FolderBrowserPresenter {
 public:
  // The folder the next browse chooses; nothing means the user cancels.
  void Choose(std::optional<std::string> folder) { next_ = std::move(folder); }
  std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title,
                                             const std::string& start) override;
  const std::vector<std::string>& Titles() const { return titles_; }
  // The folders each browse was asked to open at.
  const std::vector<std::string>& Starts() const { return starts_; }

 private:
  std::optional<std::string> next_;
  std::vector<std::string> titles_;
  std::vector<std::string> starts_;
};

// One of each, for the dialogs and boxes of one test.
struct TestPresenters {
  ScriptedModalPresenter modal;
  RecordingMessageBoxPresenter messageBoxes;
  ScriptedFolderBrowser folderBrowser;

  Presenters Get() { return Presenters{messageBoxes, modal, folderBrowser}; }
};
