#pragma once
// The program's presenters: Qt message boxes, Qt modal runs, Qt's folder
// dialog. Make them on the UI thread, after the application object.

#include "platform/ui/Presenters.h"
#include "platform/ui/QtFolderBrowser.h"
#include "platform/ui/QtMessageBoxPresenter.h"
#include "platform/ui/QtModalPresenter.h"

class QtPresenters {
 public:
  QtPresenters() = default;
  QtPresenters(const QtPresenters&) = delete;
  QtPresenters& operator=(const QtPresenters&) = delete;

  Presenters Get() { return Presenters{messageBoxes_, modal_, folderBrowser_}; }

 private:
  QtMessageBoxPresenter messageBoxes_;
  QtModalPresenter modal_;
  QtFolderBrowserPresenter folderBrowser_;
};
