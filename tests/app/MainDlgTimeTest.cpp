// The main window's TIME exchange, end to end in the test's own network: the
// time timer's message 2026 connects to HAtomUrl, the server's answer comes
// back through message 2025, and the clock (one that only records) is set.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <thread>

#include "app/MainDlg.h"
#include "keepalive/TimeMessages.h"
#include "keepalive/TimeProtocol.h"
#include "platform/UniqueFd.h"
#include "resources/ProgramResources.h"
#include "settings/SettingsStore.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/TestMainDeps.h"
#include "tests/support/PrivateNetwork.h"
#include "tests/support/WaitFor.h"

namespace {

// Seconds since 1900 of a UTC time, as a TIME server sends them.
uint32_t TimeProtocolSeconds(const SystemTime& utc) {
  const FileTime since1900 = *SystemTimeToFileTime(utc) - *SystemTimeToFileTime({1900, 1, 1, 1, 0, 0, 0, 0});
  return static_cast<uint32_t>(since1900 / 10000000);
}

// One TIME server answer on 127.0.0.1:37, given to the first caller.
class OneAnswerServer {
 public:
  explicit OneAnswerServer(uint32_t seconds) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int yes = 1;
    setsockopt(socket_.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kTimeProtocolPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listening_ = bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(socket_.Get(), 1) == 0;
    if (!listening_) return;
    answering_ = std::thread([this, seconds] {
      UniqueFd caller(accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      const uint32_t answer = htonl(seconds);
      if (caller.Valid()) send(caller.Get(), &answer, sizeof answer, MSG_NOSIGNAL);
    });
  }
  ~OneAnswerServer() {
    if (answering_.joinable()) {
      shutdown(socket_.Get(), SHUT_RDWR);
      answering_.join();
    }
  }
  bool Listening() const { return listening_; }

 private:
  UniqueFd socket_;
  bool listening_ = false;
  std::thread answering_;
};

TEST(MainDlgTimeTest, TimeExchangeOfTheTimeTimerSetsTheClockThatRecords) {
  if (!InPrivateNetwork()) GTEST_SKIP() << PrivateNetworkFailure();
  InstallProgramResources();
  TempRegistry registry;
  Settings stored;
  stored.hAtomUrl = "127.0.0.1";
  SaveSettings(stored, nullptr);
  TestMainDeps services;
  const SystemTime serverTime{2001, 7, 0, 15, 12, 34, 56, 0};  // the hour the fake clock shows
  OneAnswerServer server(TimeProtocolSeconds(serverTime));
  ASSERT_TRUE(server.Listening());

  services.presenters.modal.Then([&](CDialog& dialog) {
    dialog.PostMessage(kStartTimeExchangeMessage, 0, 0);
    EXPECT_TRUE(WaitFor([&] {
      QCoreApplication::processEvents();
      return !services.clock.SetTimes().empty();
    }));
  });
  CMainDlg dialog(services.deps);
  dialog.DoModal();
  ASSERT_EQ(services.clock.SetTimes().size(), 1u);
  SystemTime set = services.clock.SetTimes()[0];
  set.dayOfWeek = serverTime.dayOfWeek;
  EXPECT_EQ(set, serverTime);
}

}  // namespace
