#pragma once
// The program's folder browser: Qt's folder dialog, folders only.

#include "platform/ui/FolderBrowser.h"

class QtFolderBrowserPresenter : public FolderBrowserPresenter {
 public:
  std::optional<std::string> BrowseForFolder(CWnd* owner, const std::string& title) override;
};
