#pragma once
// The program's folder browser: the desktop's folder dialog or Qt's, folders only.

#include "platform/ui/FolderBrowser.h"

class QtFolderBrowserPresenter : public FolderBrowserPresenter {
 public:
  std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title,
                                             const std::string& start) override;
};

// The folder a browser opens at for `start`: itself when it is a folder,
// else the nearest folder above it, else the home folder. A relative path
// is taken from the current folder, and names no folder above itself.
std::string FolderToOpenAt(const std::string& start);
