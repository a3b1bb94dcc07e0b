#pragma once
// CTrayIcon: the main window's icon in the notification area, with its
// pop-up menu (trayMenu). A left press, a double click and a right press on
// the icon reach the main window as message 2024, the mouse message in the
// low word of lParam (513, 515, 516); a menu item as WM_COMMAND with its id.
// The menu is handed to Qt, so that a StatusNotifierItem host shows it as
// its own; such a host sends only activations, so a second one within the
// double-click time is the double click. Qt chooses the icon's protocol once
// for the process, when the first icon is made: with a session bus and no
// XEmbed tray yet (a program the session starts before its panel), the icon
// is made when a host appears, so that a StatusNotifierItem host gets one.

#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <string>

#include "app/TrayHosts.h"
#include "platform/ui/Wnd.h"

inline constexpr UINT kTrayIconMessage = 2024;

// The menu's commands.
inline constexpr int kTrayShowDialog = 3500;
inline constexpr int kTrayToggleAol = 3501;
inline constexpr int kTrayQuotas = 3503;
inline constexpr int kTrayAbout = 3505;
inline constexpr int kTrayQuit = 3510;

inline constexpr const char* kTrayTip = "Orvandile";
inline constexpr const char* kQuotasSearchingText = "Recherche des quotas en cours";
inline constexpr const char* kQuotasReadyText = "Afficher les &quotas...";

class CTrayIcon {
 public:
  // Adds the icon; the owner must outlive it.
  CTrayIcon(CWnd& owner, const QIcon& icon);
  // Removes the icon.
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // The text and state of a menu item, as ModifyMenu sets them.
  void SetItem(int command, const std::string& text, bool enabled);
  std::string ItemText(int command) const;
  bool ItemEnabled(int command) const;
  // Shows the menu with its top-left corner at a screen position, unless
  // the notification area already opened it.
  void ShowMenu(const QPoint& at);
  bool MenuShown() const { return menu_.isVisible(); }
  // A notification beside the icon, or from the desktop's notification
  // service where there is no notification area; false when neither is
  // there to show it.
  bool ShowMessage(const std::string& title, const std::string& text);
  // Whether the desktop has a notification area to show the icon in. Never
  // waits for the session bus.
  bool Available() const { return hosts_.Available(); }

 private:
  void MakeIcon();
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  CWnd& owner_;
  QMenu menu_;
  std::map<int, QAction*> items_;
  TrayHosts hosts_;
  QElapsedTimer sinceTrigger_;  // running from an activation that may begin a double click
  QIcon picture_;
  std::unique_ptr<QSystemTrayIcon> icon_;  // none until a host may show it
};
