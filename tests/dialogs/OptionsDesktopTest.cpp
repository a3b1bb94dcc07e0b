// The options dialog as a French-speaking user meets it under Openbox, with
// the program's Qt presenters: "..." opens the folder browser at the stored
// AOL folder, and the browser's texts and an edit's context menu are in
// French, read from the widgets themselves. Real clicks and keys (XTEST).
// ORV_BROWSER_SCREENSHOT and ORV_MENU_SCREENSHOT name files for pictures of
// the browser and of the screen with the menu.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "netinfo/testing/ScriptedMib.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/WidgetText.h"
#include "session/AdapterChoice.h"
#include "session/InterfaceArray.h"
#include "tests/dialogs/OptionsRig.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/platform/ui/desktop/Desktop.h"
#include "tests/session/ScriptedMachine.h"

namespace {

using namespace std::chrono_literals;

// Calls act once a window of this kind is up and holds the keyboard (a
// modal dialog, or a pop-up menu), from inside its own event loop.
template <typename Window>
void WhenShown(std::function<void(Window*)> act) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    QWidget* up = QApplication::activePopupWidget();
    if (up == nullptr) up = QApplication::activeModalWidget();
    auto* window = qobject_cast<Window*>(up);
    if (window == nullptr || !window->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    // Keys go where the window manager has put the focus; a menu grabs them.
    EXPECT_TRUE(Settle([window] {
      return QApplication::activePopupWidget() == window || QApplication::activeWindow() == window->window();
    }))
        << window->metaObject()->className() << " never held the keyboard";
    act(window);
  });
  poll->start(20);
}

// Escape, as a user ends a dialog or a menu; should the key go astray the
// window is closed all the same, so that no run is left waiting.
void Dismiss(QWidget* window) {
  const char* kind = window->metaObject()->className();
  const QPointer<QWidget> shown(window);  // a menu deletes itself once closed
  Desktop::Input().Key(XK_Escape);
  if (!Settle([shown] { return shown.isNull() || !shown->isVisible(); })) {
    ADD_FAILURE() << kind << " stayed open after Escape";
    shown->close();
  }
}

template <typename T>
T* Child(QWidget* window, const char* name) {
  return window->findChild<T*>(QString::fromLatin1(name));
}

std::vector<std::string> MenuTexts(const QMenu* menu) {
  std::vector<std::string> texts;
  for (const QAction* action : menu->actions()) {
    // The shortcut follows a tab.
    if (!action->isSeparator()) texts.push_back(action->text().section(QLatin1Char('\t'), 0, 0).toStdString());
  }
  return texts;
}

class OptionsDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(aolFolder.isValid());
    ASSERT_TRUE(QDir(aolFolder.path()).mkdir("Programmes"));
    machine.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                          {2, "eth0", std::string("\x00\x50\xBA\x12\x34\x56", 6), Octets{10, 12, 0, 2}}};
    machine.defaultRoute = {{{10, 12, 0, 1}, 2}};
    mib.state.answerAnyGet = true;
    mib.state.objects = machine.Cells();
    RefreshInterfaceArray(mib, discovery.interfaces);
    settings.aolPath = aolFolder.path().toStdString();
  }

  // The options command with the program's presenters; act runs inside it
  // once the dialog holds the keyboard, and the dialog is cancelled after.
  void RunOptions(const std::function<void(QWidget* options)>& act) {
    const OptionsCommandParts scripted = rig.Parts();
    const OptionsCommandParts parts{.presenters = qt.Get(),
                                    .mib = scripted.mib,
                                    .routes = scripted.routes,
                                    .settings = scripted.settings,
                                    .supervisor = scripted.supervisor,
                                    .discovery = scripted.discovery,
                                    .timeServerLabel = scripted.timeServerLabel,
                                    .automation = scripted.automation,
                                    .hookSwitch = scripted.hookSwitch,
                                    .shownTexts = scripted.shownTexts,
                                    .findDataFile = scripted.findDataFile,
                                    .chatAccount = scripted.chatAccount,
                                    .saveSettings = scripted.saveSettings};
    WhenShown<QWidget>([&](QWidget* options) {
      EXPECT_EQ(options->windowTitle(), "Orvandile - Options");
      act(options);
      Dismiss(options);
    });
    OptionsCommand(parts);
  }

  QWidget* Control(QWidget* options, int id) { return Child<QWidget>(options, ("control" + std::to_string(id)).c_str()); }

  Desktop& input = Desktop::Input();
  QtPresenters qt;
  QTemporaryDir aolFolder;
  TempRegistry registry;
  ScriptedMachine machine;
  ScriptedMib mib;
  Settings settings;
  TestSupervisor supervised;
  SessionState& state = supervised.state;
  DiscoveryResults discovery;
  OptionsRig rig{mib, settings, supervised.supervisor, discovery};
};

TEST_F(OptionsDesktop, TheFolderBrowserOpensAtTheStoredAolFolderAndSpeaksFrench) {
  struct Seen {
    std::string title, folder, lookIn, fileName, fileType, fileTypes, folderType;
    std::vector<std::string> buttons, columns;
  } seen;
  RunOptions([&](QWidget* options) {
    WhenShown<QFileDialog>([&](QFileDialog* browser) {
      seen.title = browser->windowTitle().toStdString();
      seen.folder = browser->directory().absolutePath().toStdString();
      for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const QLabel* label = Child<QLabel>(browser, name);
        const std::string text = label ? label->text().toStdString() : "(none)";
        (std::string(name) == "lookInLabel" ? seen.lookIn : std::string(name) == "fileNameLabel" ? seen.fileName
                                                                                                : seen.fileType) = text;
      }
      if (const auto* types = Child<QComboBox>(browser, "fileTypeCombo")) seen.fileTypes = types->currentText().toStdString();
      if (const auto* box = Child<QDialogButtonBox>(browser, "buttonBox")) {
        for (const QAbstractButton* button : box->buttons()) seen.buttons.push_back(button->text().toStdString());
      }
      if (const auto* tree = Child<QTreeView>(browser, "treeView")) {
        const QAbstractItemModel* model = tree->model();
        for (int column = 0; column < model->columnCount(); ++column) {
          seen.columns.push_back(model->headerData(column, Qt::Horizontal).toString().toStdString());
        }
        // The folder's one folder, once the model has read it.
        Settle([&] { return model->rowCount(tree->rootIndex()) > 0; });
        const QModelIndex row = model->index(0, 2, tree->rootIndex());
        seen.folderType = model->data(row).toString().toStdString();
      }
      if (const char* path = std::getenv("ORV_BROWSER_SCREENSHOT")) browser->grab().save(QString::fromLocal8Bit(path));
      Dismiss(browser);
    });
    input.Click(Control(options, 1007));  // "..."
  });
  EXPECT_EQ(seen.title, "AOL 5.0/6.0 PATH");
  EXPECT_EQ(seen.folder, aolFolder.path().toStdString()) << "opened at the stored AOL folder";
  EXPECT_EQ(seen.lookIn, "Voir dans :");
  EXPECT_EQ(seen.fileName, "Dossier :");
  EXPECT_EQ(seen.fileType, "Fichiers de type :");
  EXPECT_EQ(seen.fileTypes, "Dossiers");
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Choisir", "Annuler"}));
  EXPECT_EQ(seen.columns, (std::vector<std::string>{"Nom", "Taille", "Type", "Dernière modification"}));
  EXPECT_EQ(seen.folderType, "Dossier");
  EXPECT_EQ(settings.aolPath, aolFolder.path().toStdString()) << "cancelled: the folder stays";
}

TEST_F(OptionsDesktop, AnEditsContextMenuSpeaksFrench) {
  std::vector<std::string> items;
  RunOptions([&](QWidget* options) {
    WhenShown<QMenu>([&](QMenu* menu) {
      items = MenuTexts(menu);
      if (const char* path = std::getenv("ORV_MENU_SCREENSHOT")) options->screen()->grabWindow(0).save(QString::fromLocal8Bit(path));
      Dismiss(menu);
    });
    input.Click(Control(options, 1012), 3);  // the login's edit, right button
    EXPECT_TRUE(Settle([&] { return !items.empty(); })) << "no menu";
    Settle([] { return QApplication::activePopupWidget() == nullptr; });
  });
  EXPECT_EQ(items, (std::vector<std::string>{"&Annuler", "&Rétablir", "Co&uper", "Cop&ier", "Co&ller", "Supprimer",
                                             "Tout sélectionner"}));
}

}  // namespace
