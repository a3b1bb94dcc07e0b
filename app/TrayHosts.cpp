/*
 * Keeps two flags current from session bus replies and signals, and asks the X server afresh
 * whenever an XEmbed tray is in question. The constructor prepares the X side (atoms, root window
 * events, event filter), then subscribes on the bus, then puts the first questions. Those
 * questions return at once and the replies set the flags later, so both read false until the event
 * loop has delivered an answer. A host's arrival by either route ends in HostAppeared.
 */
#include "app/TrayHosts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QVariantMap>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The watcher, the notification service and the bus each use their service name as interface name
// too, so one constant serves for both in the calls below.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

xcb_connection_t* XConnection() {
  // Null on any platform plugin but xcb (offscreen, for one); callers then skip the X side.
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The screen $DISPLAY names (":0.1" is screen 1), Qt's default one.
int DefaultScreen() {
  const char* display = std::getenv("DISPLAY");
  const char* dot = display ? std::strrchr(display, '.') : nullptr;
  const char* colon = display ? std::strrchr(display, ':') : nullptr;
  // The dot counts only after the last colon: "my.host:0" has its dot in the host name and gives
  // screen 0, as does ":0".
  return dot && colon && dot > colon ? std::atoi(dot + 1) : 0;
}

// Calls a method without waiting; `done` runs on this thread with the reply.
template <typename Done>
void CallAsync(QObject* owner, const QDBusMessage& call, Done done) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // With no bus `done` never runs, so the caller's flags stay as they were.
  if (!bus.isConnected()) return;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
  // The owner is both parent and context: once it is destroyed, a late reply reaches nobody. Error
  // replies also arrive here, so each `done` checks the message type.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, done] {
    done(watcher->reply());
    watcher->deleteLater();
  });
}

unsigned int InternAtom(xcb_connection_t* connection, const std::string& name) {
  // The 0 has the server create a missing atom, so the number is known before any tray has used
  // the name. This waits for one reply; a failure gives 0, which the callers take as "no atom".
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  const unsigned int found = atom ? atom->atom : 0;
  std::free(atom);
  return found;
}

}  // namespace

TrayHosts::TrayHosts() {
  if (xcb_connection_t* connection = XConnection()) {
    trayAtom_ = InternAtom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen()));
    managerAtom_ = InternAtom(connection, "MANAGER");
    // A tray's MANAGER message goes to the root window's structure listeners.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr);
    if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
      // The new mask replaces this connection's old one on the root window, so the events already
      // selected there, Qt's among them, are kept by OR.
      const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
      xcb_flush(connection);
    }
    std::free(attributes);
    qApp->installNativeEventFilter(this);
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  // watchers_ stays null here, which is how SessionBus() tells that there is no bus.
  if (!bus.isConnected()) return;
  watchers_ = new QDBusServiceWatcher(this);
  watchers_->setConnection(bus);
  watchers_->addWatchedService(kWatcherService);
  watchers_->addWatchedService(kNotificationsService);
  // The watcher's name alone does not prove a host, so it is asked; for notifications an owner of
  // the name is enough.
  connect(watchers_, &QDBusServiceWatcher::serviceRegistered, this, [this](const QString& service) {
    if (service == kWatcherService) AskWatcher();
    if (service == kNotificationsService) notifications_ = true;
  });
  connect(watchers_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& service) {
    if (service == kWatcherService) statusNotifierHost_ = false;
    // A service that stopped may still be one the bus can start, so this asks again instead of
    // just clearing the flag.
    if (service == kNotificationsService) AskNotifications();
  });
  // No sender named: naming one makes Qt look its owner up and wait for it.
  bus.connect(QString(), kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
              SLOT(OnHostRegistered()));
  bus.connect(QString(), kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostUnregistered"), this,
              SLOT(OnHostUnregistered()));
  // Asked after the subscriptions, so that a change during the asking is still heard.
  AskWatcher();
  AskNotifications();
}

TrayHosts::~TrayHosts() {
  if (qApp) qApp->removeNativeEventFilter(this);
}

bool TrayHosts::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || managerAtom_ == 0) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client, as MANAGER messages are: 161 & 0x7f is 33,
  // a client message.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* manager = static_cast<const xcb_client_message_event_t*>(message);
  // The second data word holds the selection taken; managers of other selections send the same
  // message and are passed over here.
  if (manager->type == managerAtom_ && manager->format == 32 && manager->data.data32[1] == trayAtom_) {
    // Past the event's handling: what listens may make a tray icon.
    QMetaObject::invokeMethod(this, &TrayHosts::HostAppeared, Qt::QueuedConnection);
  }
  // False in every case: Qt still handles the event itself.
  return false;
}

// The flag comes first, so the X round trip is made only when no StatusNotifierItem host is known.
bool TrayHosts::Available() const { return statusNotifierHost_ || XEmbedTray(); }

bool TrayHosts::XEmbedTray() const {
  xcb_connection_t* connection = XConnection();
  if (!connection || trayAtom_ == 0) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, trayAtom_), nullptr);
  const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}

void TrayHosts::AskWatcher() {
  QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
  CallAsync(this, get, [this](const QDBusMessage& reply) {
    const bool before = statusNotifierHost_;
    // An error reply, as when nobody owns the watcher's name, counts as no host. Get wraps its
    // value in a variant, hence the unwrapping before toBool().
    statusNotifierHost_ = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                          qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
    // Only a change from false to true is announced, so repeated asks about a host already known
    // stay silent.
    if (statusNotifierHost_ && !before) emit HostAppeared();
  });
}

void TrayHosts::AskNotifications() {
  // Cleared first, and the replies below only ever set it, so their order does not matter. Until
  // one says yes, Notify() refuses.
  notifications_ = false;
  // Running now, or started by the bus when first called.
  for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QString::fromLatin1(method));
    if (QLatin1String(method) == QLatin1String("NameHasOwner")) ask << kNotificationsService;
    CallAsync(this, ask, [this](const QDBusMessage& reply) {
      if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
      const QVariant answer = reply.arguments().first();
      // One handler reads both answers: a boolean from NameHasOwner, a list of names from the
      // other. A list converts to false, so it is judged by its contents.
      if (answer.toBool() || answer.toStringList().contains(kNotificationsService)) notifications_ = true;
    });
  }
}

// Xfce's sntray registers its own host before it owns the watcher's name;
// Qt, asked for a tray then, would find no watcher and keep to XEmbed for
// the process. Only the watcher's answer under its name counts: while the
// name has no owner, the ask fails and the name's arrival asks again.
void TrayHosts::OnHostRegistered() { AskWatcher(); }

// Asks instead of clearing the flag, since another host may still be registered.
void TrayHosts::OnHostUnregistered() { AskWatcher(); }

bool TrayHosts::Notify(const QString& title, const QString& text, int shownMs) {
  if (!notifications_) return false;
  QDBusMessage notify = QDBusMessage::createMethodCall(kNotificationsService, QStringLiteral("/org/freedesktop/Notifications"),
                                                       kNotificationsService, QStringLiteral("Notify"));
  // The order and types are the method's signature: 0u must stay unsigned, and being 0 it replaces
  // no earlier notification.
  notify << QStringLiteral("Orvandile") << 0u << QString() << title << text << QStringList() << QVariantMap()
         << shownMs;
  // True means the message was queued for sending, not that it was shown.
  return QDBusConnection::sessionBus().send(notify);
}
