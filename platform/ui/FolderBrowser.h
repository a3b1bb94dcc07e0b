#pragma once
// The folder browser, behind a replaceable presenter: Qt's folder dialog in
// the program (QtFolderBrowser.h), a scripted answer in tests.

#include <optional>
#include <string>

class CWnd;

class FolderBrowserPresenter {
 public:
  virtual ~FolderBrowserPresenter() = default;
  // The chosen folder's path, or nothing when the user cancelled.
  virtual std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title) = 0;
};
