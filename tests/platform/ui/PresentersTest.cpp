// Message boxes and the folder browser, through the Qt presenters and the
// scripted ones, without a test ever waiting on a window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <thread>

#include "platform/ui/QtFolderBrowser.h"
#include "platform/ui/QtMessageBoxPresenter.h"
#include "platform/ui/testing/RecordingMessageBoxPresenter.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "tests/platform/ui/ModalHelpers.h"
#include "tests/support/Settle.h"

namespace {

TEST(MessageBoxes, StylesGiveTheWindowsButtonSetsAndIcons) {
  using B = QMessageBox;
  const struct {
    UINT style;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
  } cases[] = {
      {MB_OK, B::Ok, B::NoIcon},
      {MB_OKCANCEL | MB_ICONINFORMATION, B::Ok | B::Cancel, B::Information},
      {MB_ABORTRETRYIGNORE | MB_ICONERROR, B::Abort | B::Retry | B::Ignore, B::Critical},
      {MB_YESNOCANCEL | MB_ICONQUESTION, B::Yes | B::No | B::Cancel, B::Question},
      {MB_YESNO | MB_ICONEXCLAMATION, B::Yes | B::No, B::Warning},
      {MB_RETRYCANCEL, B::Retry | B::Cancel, B::NoIcon},
  };
  for (const auto& c : cases) {
    const auto box = BuildMessageBox("texte", "titre", c.style);
    EXPECT_EQ(box->standardButtons(), c.buttons) << c.style;
    EXPECT_EQ(box->icon(), c.icon) << c.style;
  }
  EXPECT_EQ(BuildMessageBox("t", "c", MB_YESNO)->button(QMessageBox::No)->text(), "Non");
  EXPECT_EQ(WindowsAnswer(QMessageBox::Retry), IDRETRY);
  EXPECT_EQ(WindowsAnswer(QMessageBox::Ignore), IDIGNORE);
}

TEST(MessageBoxes, QtPresenterOnTheUiThreadReturnsTheButtonPressed) {
  QtMessageBoxPresenter presenter;
  WhenModalOpens([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Orvandile");
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(AfxMessageBox(presenter, "Fichier NTPServeur.txt non trouvé", MB_OKCANCEL), IDCANCEL);
}

// A told box: shown from a worker thread without waiting for it, holding
// no other window, its one button OK; closed, it goes.
TEST(MessageBoxes, QtToldBoxWaitsForNobodyAndHoldsNoWindow) {
  QtMessageBoxPresenter presenter;
  std::thread worker([&] { presenter.Tell("Connection à la base de données NC impossible", "Orvandile", MB_ICONERROR); });
  worker.join();  // returned without the box being answered
  QMessageBox* box = nullptr;
  ASSERT_TRUE(Settle([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<QMessageBox*>(top); shown != nullptr && shown->isVisible()) box = shown;
    }
    return box != nullptr;
  }));
  EXPECT_EQ(box->text(), "Connection à la base de données NC impossible");
  EXPECT_EQ(box->windowTitle(), "Orvandile");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  const QPointer<QMessageBox> shown(box);
  box->button(QMessageBox::Ok)->click();
  EXPECT_TRUE(Settle([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // no loop of its own runs here
    return shown.isNull();
  })) << "the closed box goes";
}

TEST(MessageBoxes, RecordingPresenterAnswersFromItsQueue) {
  RecordingMessageBoxPresenter presenter;
  presenter.Answer(IDNO);
  EXPECT_EQ(MessageBoxA(presenter, "question", "Orvandile - Fermeture en mode connecté", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox(presenter, "info"), IDOK);
  const auto shown = presenter.Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Orvandile - Fermeture en mode connecté");
  EXPECT_EQ(shown[1].caption, "Orvandile");
}

TEST(FolderBrowser, QtBrowserOpensAtTheStartAndReturnsTheChosenFolderOrNothing) {
  QtFolderBrowserPresenter browser;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  WhenModalOpens([&folder](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "AOL 5.0/6.0 PATH");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->directory().absolutePath(), folder.path());
    dialog->selectFile(folder.path());
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
  const auto chosen = browser.BrowseForFolder(nullptr, "AOL 5.0/6.0 PATH", folder.path().toStdString());
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, folder.path().toStdString());

  WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(browser.BrowseForFolder(nullptr, "AOL 5.0/6.0 PATH", "").has_value());
}

TEST(FolderBrowser, OpensAtTheStartOrTheNearestFolderAboveIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string root = folder.path().toStdString();
  ASSERT_TRUE(QDir(folder.path()).mkpath("AOL 6.0"));
  QFile file(folder.filePath("AOL 6.0/waol.exe"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const std::string home = QDir::homePath().toStdString();
  const struct {
    std::string start;
    std::string opened;
  } cases[] = {
      {root + "/AOL 6.0", root + "/AOL 6.0"},
      {root + "/AOL 6.0/", root + "/AOL 6.0"},
      {root + "/AOL 6.0/waol.exe", root + "/AOL 6.0"},       // a file: its folder
      {root + "/AOL 7.0/programme", root},                    // gone: the nearest folder above
      {"", home},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderToOpenAt(c.start), c.opened) << c.start;
  const QString current = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  EXPECT_EQ(FolderToOpenAt("AOL 6.0"), root + "/AOL 6.0") << "from the current folder";
  EXPECT_EQ(FolderToOpenAt("C:\\AOL 5.0"), home) << "not the current folder, which the user did not name";
  EXPECT_EQ(FolderToOpenAt("AOL 6.0/gone"), home);
  QDir::setCurrent(current);
}

TEST(FolderBrowser, ScriptedBrowserAnswersWithoutAWindow) {
  ScriptedFolderBrowser browser;
  browser.Choose(std::string("/opt/aol"));
  EXPECT_EQ(browser.BrowseForFolder(nullptr, "AOL 5.0/6.0 PATH", ""), std::optional<std::string>("/opt/aol"));
  browser.Choose(std::nullopt);
  EXPECT_FALSE(browser.BrowseForFolder(nullptr, "AOL 5.0/6.0 PATH", "").has_value());
  EXPECT_EQ(browser.Titles().size(), 2u);
}

}  // namespace
