#include "app/SingleCopy.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The first copy binds before it listens: a second started in that moment
// tries again for a while.
constexpr auto kListenerWait = std::chrono::seconds(2);

sockaddr_un AddressFor(const std::string& display, socklen_t* length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "orvandile-" + std::to_string(getuid()) + "-" + display;
  // Abstract: a leading zero byte, no file, gone with the process.
  const std::size_t size = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), size);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
  return address;
}

bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// True when a copy of this user listens there: the connection is the request.
bool AskToShow(const sockaddr_un& address, socklen_t length) {
  const auto deadline = std::chrono::steady_clock::now() + kListenerWait;
  for (;;) {
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) return false;
    if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      return SameUser(fd.Get());
    }
    if (errno != ECONNREFUSED || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

SingleCopy::SingleCopy(const std::string& display) {
  socklen_t length = 0;
  const sockaddr_un address = AddressFor(display, &length);
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.Valid()) return;  // no guard: the program runs all the same
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
    if (listen(fd.Get(), 4) == 0) listener_ = std::move(fd);
    return;
  }
  // Held by a copy of another user's, the name guards nothing: run.
  if (errno == EADDRINUSE) first_ = !AskToShow(address, length);
}

SingleCopy::~SingleCopy() = default;

void SingleCopy::OnShowAsked(std::function<void()> show) {
  show_ = std::move(show);
  if (!listener_.Valid() || notifier_) return;
  notifier_ = std::make_unique<QSocketNotifier>(listener_.Get(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Accept(); });
}

void SingleCopy::Accept() {
  for (;;) {
    UniqueFd peer(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!peer.Valid()) return;
    if (SameUser(peer.Get()) && show_) show_();
  }
}
