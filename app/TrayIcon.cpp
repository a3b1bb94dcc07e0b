#include "app/TrayIcon.h"

#include <QAction>
#include <QApplication>

namespace {

constexpr int kMessageShownMs = 15000;

struct TrayItem {
  int command;  // 0: a separator
  const char* text;
  bool enabled;
};

const TrayItem kTrayMenu[] = {
    {kTrayShowDialog, "&Dialogue de Orvandile", true},
    {0, nullptr, true},
    {kTrayToggleAol, "Afficher &Aol", true},
    {kTrayQuotas, kQuotasSearchingText, false},
    {kTrayAbout, "A propos de &Orvandile", true},
    {0, nullptr, true},
    {kTrayQuit, "Quitter", true},
};

}  // namespace

CTrayIcon::CTrayIcon(CWnd& owner, const QIcon& icon) : owner_(owner), picture_(icon) {
  for (const TrayItem& item : kTrayMenu) {
    if (item.command == 0) {
      menu_.addSeparator();
      continue;
    }
    QAction* action = menu_.addAction(QString::fromUtf8(item.text));
    action->setEnabled(item.enabled);
    const int command = item.command;
    QObject::connect(action, &QAction::triggered, &menu_, [this, command] {
      owner_.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(command), 0), 0);
    });
    items_[command] = action;
  }
  menu_.setDefaultAction(items_[kTrayShowDialog]);

  // Without a bus there is no other choice than XEmbed, whose icon docks
  // itself in a tray that comes later.
  if (hosts_.XEmbedTray() || !hosts_.SessionBus()) {
    MakeIcon();
  } else {
    QObject::connect(&hosts_, &TrayHosts::HostAppeared, &menu_, [this] {
      if (!icon_) MakeIcon();
    });
  }
}

void CTrayIcon::MakeIcon() {
  icon_ = std::make_unique<QSystemTrayIcon>(picture_);
  icon_->setToolTip(QString::fromUtf8(kTrayTip));
  // A StatusNotifierItem host shows the exported menu on the right press
  // and never says so; without it, such a host asks for it without end.
  icon_->setContextMenu(&menu_);
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, &menu_,
                   [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
  icon_->show();
}

void CTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  UINT mouse = 0;
  switch (reason) {
    case QSystemTrayIcon::Trigger:
    // Hosts that open the item's menu on the left click leave the middle
    // one, the secondary activation, as the one way to activate it.
    case QSystemTrayIcon::MiddleClick:
      // An XEmbed tray reports the second press of a double click as such;
      // a StatusNotifierItem host only activates the item again.
      if (sinceTrigger_.isValid() && sinceTrigger_.elapsed() < QApplication::doubleClickInterval()) {
        sinceTrigger_.invalidate();
        mouse = WM_LBUTTONDBLCLK;
      } else {
        sinceTrigger_.start();
        mouse = WM_LBUTTONDOWN;
      }
      break;
    case QSystemTrayIcon::DoubleClick:
      sinceTrigger_.invalidate();
      mouse = WM_LBUTTONDBLCLK;
      break;
    case QSystemTrayIcon::Context: mouse = WM_RBUTTONDOWN; break;
    default: break;
  }
  if (mouse != 0) owner_.SendMessage(kTrayIconMessage, 0, static_cast<LPARAM>(mouse));
}

CTrayIcon::~CTrayIcon() {
  if (icon_) icon_->hide();
}

void CTrayIcon::SetItem(int command, const std::string& text, bool enabled) {
  const auto found = items_.find(command);
  if (found == items_.end()) return;
  found->second->setText(QString::fromStdString(text));
  found->second->setEnabled(enabled);
}

std::string CTrayIcon::ItemText(int command) const {
  const auto found = items_.find(command);
  return found == items_.end() ? std::string() : found->second->text().toStdString();
}

bool CTrayIcon::ItemEnabled(int command) const {
  const auto found = items_.find(command);
  return found != items_.end() && found->second->isEnabled();
}

void CTrayIcon::ShowMenu(const QPoint& at) {
  // An XEmbed tray pops the handed menu up itself before it reports the press.
  if (!menu_.isVisible()) menu_.popup(at);
}

bool CTrayIcon::ShowMessage(const std::string& title, const std::string& text) {
  const QString qtitle = QString::fromStdString(title);
  const QString qtext = QString::fromStdString(text);
  if (icon_ && Available() && icon_->isVisible()) {
    icon_->showMessage(qtitle, qtext, QSystemTrayIcon::Information, kMessageShownMs);
    return true;
  }
  return hosts_.Notify(qtitle, qtext, kMessageShownMs);
}
