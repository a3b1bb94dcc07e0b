#include "netinfo/HostName.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Shared by the caller and a look-up that may outlive the caller's wait.
struct ReverseLookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool found = false;
  std::string name;
};

// The resolver blocks without a limit of its own, so it runs on a thread of
// its own that is left to finish by itself when the wait runs out.
bool ReverseName(uint32_t address, std::chrono::milliseconds timeout, std::string& name) {
  auto lookup = std::make_shared<ReverseLookup>();
  try {
    std::thread([lookup, address] {
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_addr.s_addr = address;
      char host[NI_MAXHOST] = {};
      const int rc = getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host,
                                 nullptr, 0, NI_NAMEREQD);
      std::lock_guard lock(lookup->mutex);
      lookup->found = rc == 0 && host[0] != '\0';
      lookup->name = host;
      lookup->done = true;
      lookup->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  std::unique_lock lock(lookup->mutex);
  if (!lookup->finished.wait_for(lock, timeout, [&] { return lookup->done; })) return false;
  name = lookup->name;
  return lookup->found;
}

void CopyCut(const std::string& text, char* buffer, int bufferLength) {
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufferLength - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

void LocalHostName(char* buffer, int bufferLength) {
  gethostname(buffer, static_cast<std::size_t>(bufferLength));
  buffer[bufferLength - 1] = '\0';
}

void Dotted(uint32_t address, char* buffer, int bufferLength) {
  uint8_t o[4];
  std::memcpy(o, &address, 4);
  std::snprintf(buffer, static_cast<std::size_t>(bufferLength), "%d.%d.%d.%d", o[0], o[1], o[2], o[3]);
}

}  // namespace

char* HostNameOf(int useLocalName, uint32_t address, char* buffer, int bufferLength,
                 std::chrono::milliseconds timeout) {
  if (!buffer || bufferLength <= 0) return buffer;
  if (address == 0) {
    if (useLocalName) {
      LocalHostName(buffer, bufferLength);
    } else {
      Dotted(address, buffer, bufferLength);
    }
  } else if (address == htonl(INADDR_LOOPBACK)) {
    if (useLocalName) {
      LocalHostName(buffer, bufferLength);
    } else {
      CopyCut("localhost", buffer, bufferLength);
    }
  } else {
    std::string name;
    if (ReverseName(address, timeout, name)) {
      CopyCut(name, buffer, bufferLength);
    } else {
      Dotted(address, buffer, bufferLength);
    }
  }
  return buffer;
}
