#include "platform/ui/QtFolderBrowser.h"

#include <QFileDialog>

#include "platform/ui/ModalRuns.h"
#include "platform/ui/Wnd.h"

std::optional<std::string> QtFolderBrowserPresenter::BrowseForFolder(CWnd* owner, const std::string& title) {
  QFileDialog dialog(owner ? owner->GetSafeWidget() : nullptr, QString::fromStdString(title));
  dialog.setObjectName(QStringLiteral("folderBrowser"));
  dialog.setFileMode(QFileDialog::Directory);
  // Only folders of the file system, as the shell's browser was asked for.
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  ModalRun run(nullptr, [&dialog] { dialog.reject(); });
  if (QuitPosted() || dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().constFirst().toStdString();
}
