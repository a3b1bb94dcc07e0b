#pragma once
// COptionsDlg (template 137): the program's settings, on copies that the
// main window takes back only after OK (OptionsCommand). Two things act at
// once: the Haltwick box switches the shutdown hook, and the chat account
// dialog registers with the account server.

#include <cstdint>
#include <vector>

#include "dialogs/ChatAccountRun.h"
#include "session/HookSwitch.h"
#include "dialogs/OptionsValues.h"
#include "keepalive/BackgroundTasksDlg.h"
#include "netinfo/InterfaceEntry.h"
#include "netinfo/MibAccess.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ShowMessageOnce.h"
#include "session/AdapterChoice.h"
#include "session/AolAutomation.h"
#include "session/SessionState.h"
#include "settings/Settings.h"

inline constexpr const char* kAolFolderBrowserTitle = "AOL 5.0/6.0 PATH";
// Said in place of the template's text (no keyring, the store keeps them).
inline constexpr const char* kPasswordsInKeyringText = "Mots de passe gardés dans le trousseau de la session";

// What the dialog reads of the main window and the services it uses; all
// must outlive it.
struct OptionsDialogParts {
  MibAccess& mib;                                 // the adapter list's addresses
  const std::vector<InterfaceEntry>& interfaces;  // the main window's table, listed from a copy
  const Settings& settings;                       // the current AOLAdapterName
  const SessionState& state;                      // whether a session is up
  AolAutomation& automation;                      // whether AOL's main window exists
  HookSwitch& hookSwitch;
  ShownTexts& shownTexts;         // the background dialog's missing-file box, once per run
  DataFileFinder findDataFile;    // NTPServeur.txt for the background dialog
  RunChatAccountDialog chatAccount;
};

class COptionsDlg : public CDialog {
 public:
  COptionsDlg(const Presenters& presenters, OptionsDialogParts parts);

  OptionsValues values;

  // Once the dialog has opened: the interface table as the adapter list read
  // it, and the card its adapter choice gave.
  const std::vector<InterfaceEntry>& ListedInterfaces() const { return listed_.interfaces; }
  int32_t CardChosenAtOpening() const { return listed_.cardChosen; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

 private:
  void FillAdapterList();
  void Refresh();
  void OnPhoneModeClicked();
  void OnHookClicked();
  void OnAutoStartClicked();
  void OnBrowseClicked();
  void OnAolStringsClicked();
  void OnBackgroundTasksClicked();
  void OnChatAccountClicked();

  OptionsDialogParts parts_;
  CComboBox adapterList_;  // 1004
  // The adapter list's own reading of the interfaces: the main window's
  // records keep the gateways the session's routes were made with.
  struct Listed {
    std::vector<InterfaceEntry> interfaces;
    AdapterChoice choice;
    int32_t cardChosen = -1;
  } listed_;
  // Set while values and controls are exchanged: the edits' change
  // notifications then must not read half-filled controls back.
  bool exchanging_ = false;
};
