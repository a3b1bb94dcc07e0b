#include "http/HostResolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// `flags` AI_NUMERICHOST reads a numeric address and asks nobody.
std::optional<uint32_t> LookUpFirstIpv4(const std::string& host, int flags = 0) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const uint32_t first = address->sin_addr.s_addr;
  freeaddrinfo(found);
  return first;
}

// Shared by the caller and the look-up thread, so that either may go first.
struct PendingLookup {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  std::optional<uint32_t> address;
};

}  // namespace

std::optional<uint32_t> ResolveHostAddress(const std::string& host,
                                           std::chrono::milliseconds timeout) {
  // A numeric address is read as the full look-up would read it, at once.
  if (std::optional<uint32_t> numeric = LookUpFirstIpv4(host, AI_NUMERICHOST)) return numeric;
  // getaddrinfo has no time-out of its own: it runs on a thread of its own,
  // and a caller that stops waiting simply leaves it to finish.
  auto pending = std::make_shared<PendingLookup>();
  try {
    std::thread([pending, host] {
      std::optional<uint32_t> address = LookUpFirstIpv4(host);
      std::lock_guard<std::mutex> guard(pending->lock);
      pending->address = address;
      pending->done = true;
      pending->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  std::unique_lock<std::mutex> wait(pending->lock);
  if (!pending->finished.wait_for(wait, timeout, [&] { return pending->done; })) {
    return std::nullopt;
  }
  return pending->address;
}
