#include "dialogs/OptionsCommand.h"

#include <filesystem>
#include <system_error>

#include "dialogs/NewCard.h"
#include "platform/shell/AutostartEntry.h"

void OptionsCommand(const OptionsCommandParts& parts) {
  COptionsDlg dialog(parts.presenters,
                     OptionsDialogParts{parts.mib, parts.discovery.interfaces, parts.settings, parts.supervisor.State(),
                                        parts.automation, parts.hookSwitch, parts.shownTexts, parts.findDataFile,
                                        parts.chatAccount});
  dialog.values = CopyOptionsIn(parts.settings, parts.timeServerLabel);
  const bool launchedAtLogin = AutostartEnabled();
  dialog.values.launchAtLogin = launchedAtLogin ? 1 : 0;
  dialog.values.passwordsInKeyring = parts.passwordsInKeyring;
  if (dialog.DoModal() != IDOK) return;

  if ((dialog.values.launchAtLogin != 0) != launchedAtLogin) {
    // The entry starts this very program, where it was installed.
    std::error_code ignored;
    SetAutostart(dialog.values.launchAtLogin != 0, std::filesystem::read_symlink("/proc/self/exe", ignored).string());
  }

  TakeOptionsBack(dialog.values, parts.settings, parts.timeServerLabel);
  if (dialog.values.launchArmed) parts.supervisor.ArmLaunch();
  // The list's own adapter choice may have found the stored card at another
  // index: only the user's change of entry is a new card.
  const int32_t card = dialog.values.cardSelected;
  parts.settings.cardSelected = card;
  if (card != dialog.CardChosenAtOpening()) {
    const uint32_t gateway = NewCardGateway(dialog.ListedInterfaces(), parts.discovery.interfaces, card);
    ApplyNewCard(NewCardParts{parts.routes, parts.settings, parts.supervisor.State(), parts.discovery}, gateway);
  }
  if (parts.saveSettings) parts.saveSettings();
}
