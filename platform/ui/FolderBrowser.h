#pragma once
// The folder browser, behind a replaceable presenter: in the program the
// desktop's own folder dialog where the platform offers one, else Qt's
// (QtFolderBrowser.h); a scripted answer in tests.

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
