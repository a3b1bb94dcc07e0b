// When a StatusNotifierItem host counts as there, against a watcher of the
// test's own on a bus of its own. A host appears only when the watcher owns
// its name: that is when Qt, making the icon, looks for a watcher, and a
// look that finds none keeps the icon on XEmbed for good.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QObject>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/TrayHosts.h"
#include "tests/support/Command.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kAddressDescriptor = 3;

std::string g_busAddress;

// The watcher's property that hosts' presence is read from.
class Watcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)

 public:
  bool HostRegistered() const { return hostRegistered; }
  bool hostRegistered = false;
};

// Told of the watcher's signal on the program's connection, after the
// receivers connected before it.
class SignalSeen : public QObject {
  Q_OBJECT

 public slots:
  void Seen() { seen = true; }

 public:
  bool seen = false;
};

bool WaitWithEvents(const std::function<bool()>& condition) {
  return WaitFor([&] {
    QCoreApplication::processEvents();
    return condition();
  }, 5s);
}

class TrayHostsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.isConnected());
    QObject::connect(&hosts_, &TrayHosts::HostAppeared, &hosts_, [this] {
      // What Qt asks when the icon is made on this signal.
      appeared_.push_back(program_.interface()->isServiceRegistered(kWatcherService).value());
    });
    panel_ = QDBusConnection::connectToBus(QString::fromStdString(g_busAddress), QStringLiteral("panel"));
    ASSERT_TRUE(panel_.isConnected());
    ASSERT_TRUE(panel_.registerObject(kWatcherPath, &watcher_, QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(program_.connect(QString(), kWatcherPath, kWatcherService,
                                 QStringLiteral("StatusNotifierHostRegistered"), &seen_, SLOT(Seen())));
  }

  void TearDown() override {
    panel_.unregisterService(kWatcherService);
    panel_.unregisterObject(kWatcherPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
  }

  // The signal a watcher sends when a host registers, and the program's
  // connection past it.
  void HostRegistered() {
    watcher_.hostRegistered = true;
    seen_.seen = false;
    ASSERT_TRUE(panel_.send(
        QDBusMessage::createSignal(kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostRegistered"))));
    ASSERT_TRUE(WaitWithEvents([&] { return seen_.seen; }));
    QCoreApplication::processEvents();
  }

  QDBusConnection program_ = QDBusConnection::sessionBus();
  TrayHosts hosts_;
  std::vector<bool> appeared_;  // whether the watcher's name was owned at each HostAppeared
  QDBusConnection panel_{QString()};
  Watcher watcher_;
  SignalSeen seen_;
};

TEST_F(TrayHostsTest, AHostThatRegistersBeforeItsWatcherOwnsTheNameAppearsWithTheName) {
  // Xfce's sntray: its own host first, from the panel's unique name.
  HostRegistered();
  EXPECT_TRUE(appeared_.empty()) << "appeared with no watcher to register with";
  ASSERT_TRUE(panel_.registerService(kWatcherService));
  ASSERT_TRUE(WaitWithEvents([&] { return !appeared_.empty(); })) << "the watcher's arrival went unseen";
  EXPECT_EQ(appeared_, std::vector<bool>{true});
  EXPECT_TRUE(hosts_.StatusNotifierHost());
}

TEST_F(TrayHostsTest, AHostThatRegistersWithAWatcherAlreadyThereAppears) {
  ASSERT_TRUE(panel_.registerService(kWatcherService));
  ASSERT_TRUE(WaitWithEvents([&] { return program_.interface()->isServiceRegistered(kWatcherService).value(); }));
  HostRegistered();
  ASSERT_TRUE(WaitWithEvents([&] { return !appeared_.empty(); })) << "the host's registration went unseen";
  EXPECT_EQ(appeared_, std::vector<bool>{true});
}

}  // namespace

// The program's session bus is the test's own, named before Qt first asks for one.
int main(int argc, char** argv) {
  ChildProgram bus;
  ChildOptions options;
  options.pipeDescriptor = kAddressDescriptor;
  options.quiet = true;
  std::string why;
  if (!bus.Start({"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(kAddressDescriptor)},
                 options, &why)) {
    std::fprintf(stderr, "dbus-daemon: %s\n", why.c_str());
    return 1;
  }
  const std::optional<std::string> address = bus.ReadUntil("\n", 10s);
  if (!address || address->size() < 2) {
    std::fprintf(stderr, "dbus-daemon did not start\n");
    return 1;
  }
  g_busAddress = address->substr(0, address->size() - 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", g_busAddress.c_str(), 1);
  // The program's kind of application; offscreen, it has no X connection.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "TrayHostsTest.moc"
