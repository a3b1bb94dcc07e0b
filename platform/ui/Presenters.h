#pragma once
// Who shows message boxes, runs modal dialogs and browses for folders. The
// program hands its dialogs the Qt ones (QtPresenters); a test hands them
// its own, so that no test waits on a window and two tests share none.

#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalPresenter.h"

struct Presenters {
  MessageBoxPresenter& messageBoxes;
  ModalPresenter& modal;
  FolderBrowserPresenter& folderBrowser;
};
