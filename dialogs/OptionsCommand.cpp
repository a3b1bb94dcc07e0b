#include "dialogs/OptionsCommand.h"

#include "dialogs/NewCard.h"

void OptionsCommand(const OptionsCommandParts& parts) {
  COptionsDlg dialog(parts.presenters,
                     OptionsDialogParts{parts.mib, parts.discovery.interfaces, parts.settings, parts.supervisor.State(),
                                        parts.automation, parts.hookSwitch, parts.shownTexts, parts.findDataFile,
                                        parts.chatAccount});
  dialog.values = CopyOptionsIn(parts.settings, parts.timeServerLabel);
  if (dialog.DoModal() != IDOK) return;

  TakeOptionsBack(dialog.values, parts.settings, parts.timeServerLabel);
  if (dialog.values.launchArmed) parts.supervisor.ArmLaunch();
  // The list's own adapter choice may have found the stored card at another
  // index: only the user's change of entry is a new card.
  const int32_t card = dialog.values.cardSelected;
  parts.settings.cardSelected = card;
  if (card != dialog.CardChosenAtOpening()) {
    const uint32_t gateway = NewCardGateway(dialog.ListedInterfaces(), parts.discovery.interfaces, card);
    ApplyNewCard(NewCardParts{parts.mib, parts.settings, parts.supervisor.State(), parts.discovery}, gateway);
  }
  if (parts.saveSettings) parts.saveSettings();
}
