#pragma once
// Presenters for tests: modal dialogs, message boxes and the folder browser
// answer from a script and never wait on a window.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalPresenter.h"
#include "platform/ui/Presenters.h"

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

struct ShownBox {
  std::string text;
  std::string caption;
  UINT style = 0;
};

// Records every box and answers from a queue (IDOK when it is empty).
class RecordingMessageBoxPresenter : public MessageBoxPresenter {
 public:
  void Answer(int button);
  int Show(const std::string& text, const std::string& caption, UINT style) override;
  std::vector<ShownBox> Shown() const;

 private:
  mutable std::mutex lock_;
  std::deque<int> answers_;
  std::vector<ShownBox> shown_;
};

class ScriptedFolderBrowser : public FolderBrowserPresenter {
 public:
  // The folder the next browse chooses; nothing means the user cancels.
  void Choose(std::optional<std::string> folder) { next_ = std::move(folder); }
  std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title) override;
  const std::vector<std::string>& Titles() const { return titles_; }

 private:
  std::optional<std::string> next_;
  std::vector<std::string> titles_;
};

// One of each, for the dialogs and boxes of one test.
struct TestPresenters {
  ScriptedModalPresenter modal;
  RecordingMessageBoxPresenter messageBoxes;
  ScriptedFolderBrowser folderBrowser;

  Presenters Get() { return Presenters{messageBoxes, modal, folderBrowser}; }
};
