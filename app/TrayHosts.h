#pragma once
// Which notification areas the desktop has, followed without ever waiting on
// the UI thread: an XEmbed tray (the owner of _NET_SYSTEM_TRAY_Sn, one X
// round trip when asked), a StatusNotifierItem host (told by the watcher on
// the session bus, asked and followed asynchronously), and the desktop's
// notification service. Qt's own isSystemTrayAvailable() builds a D-Bus tray
// and waits for the bus at each call, for as long as the bus takes.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

class TrayHosts : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  TrayHosts();
  ~TrayHosts() override;
  TrayHosts(const TrayHosts&) = delete;
  TrayHosts& operator=(const TrayHosts&) = delete;

  // An icon of ours can be shown somewhere: an XEmbed tray or an SNI host.
  bool Available() const;
  bool XEmbedTray() const;
  bool StatusNotifierHost() const { return statusNotifierHost_; }
  // org.freedesktop.Notifications runs, or the bus starts it on demand.
  bool Notifications() const { return notifications_; }
  // A session bus to look for a StatusNotifierItem host on.
  bool SessionBus() const { return watchers_ != nullptr; }

  // A notification through the desktop's service, sent without waiting for
  // its answer; false when there is no service to send it to.
  bool Notify(const QString& title, const QString& text, int shownMs);

 signals:
  // A StatusNotifierItem host registered, or an XEmbed tray took its
  // selection (the MANAGER message it sends to the root window).
  void HostAppeared();

 protected:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private slots:
  void OnHostRegistered();
  void OnHostUnregistered();

 private:
  void AskWatcher();
  void AskNotifications();

  bool statusNotifierHost_ = false;
  bool notifications_ = false;
  QDBusServiceWatcher* watchers_ = nullptr;
  unsigned int trayAtom_ = 0;     // _NET_SYSTEM_TRAY_Sn of the default screen
  unsigned int managerAtom_ = 0;  // MANAGER
};
