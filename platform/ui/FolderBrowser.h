#pragma once
// The folder browser, behind a replaceable presenter: the desktop's own
// folder dialog where the platform offers one, else Qt's, in the program;
// a scripted answer in tests.

#include <optional>
#include <string>

class CWnd;

class FolderBrowserPresenter {
 public:
  virtual ~FolderBrowserPresenter() = default;
  // The chosen folder's path, or nothing when the user cancelled. The
  // browser opens at `start`, or at the nearest folder above it that exists.
  virtual std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title,
                                                     const std::string& start) = 0;
};

class QtFolderBrowserPresenter : public FolderBrowserPresenter {
 public:
  std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title,
                                             const std::string& start) override;
};

// The folder a browser opens at for `start`: itself when it is a folder,
// else the nearest folder above it, else the home folder. Relative paths
// are taken from the current folder.
std::string FolderToOpenAt(const std::string& start);
