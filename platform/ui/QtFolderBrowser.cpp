#include "platform/ui/QtFolderBrowser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/ui/ModalRuns.h"
#include "platform/ui/Wnd.h"

std::string FolderToOpenAt(const std::string& start) {
  const QString given = QString::fromStdString(start);
  QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(given));
  // Above a relative path lies the process's current folder, which the
  // user did not name (a Windows path such as the first run's "C:\AOL 5.0"
  // is one): only the path itself is taken there.
  if (given.isEmpty() || QDir::isRelativePath(given)) {
    return !given.isEmpty() && QFileInfo(folder).isDir() ? folder.toStdString() : QDir::homePath().toStdString();
  }
  for (;;) {
    if (QFileInfo(folder).isDir()) return folder.toStdString();
    const QString above = QFileInfo(folder).path();
    if (above == folder) break;
    folder = above;
  }
  return QDir::homePath().toStdString();
}

std::optional<std::string> QtFolderBrowserPresenter::BrowseForFolder(CWnd* owner, const std::string& title,
                                                                     const std::string& start) {
  QFileDialog dialog(owner ? owner->GetSafeWidget() : nullptr, QString::fromStdString(title),
                     QString::fromStdString(FolderToOpenAt(start)));
  dialog.setObjectName(QStringLiteral("folderBrowser"));
  dialog.setFileMode(QFileDialog::Directory);
  // Only folders of the file system, as the shell's browser was asked for.
  // Where the desktop has a folder dialog of its own (its platform theme or
  // portal), Qt shows that one.
  dialog.setOptions(QFileDialog::ShowDirsOnly);
  ModalRun run(nullptr, [&dialog] { dialog.reject(); });
  if (QuitPosted() || dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().constFirst().toStdString();
}
