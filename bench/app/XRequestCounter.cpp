/*
 * Stands between X clients and their server on a local display number of its own, passing bytes
 * and descriptors both ways while counting the requests that go by. The constructor claims a
 * number and starts the thread of Run, which accepts clients, connects each to the real server and
 * gives the pair two Pump threads. The client-to-server pump has its Connection find the request
 * boundaries and adds to the shared atomic total. The destructor wakes Run through a pipe, and Run
 * ends the pumps before it closes their sockets.
 */
#include "bench/app/XRequestCounter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

std::string SocketOf(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

int Listen(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

int Connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Low byte first whatever the host's order: the bytes 34 12 (hex) give 0x1234.
uint32_t Card16(const unsigned char* at) { return static_cast<uint32_t>(at[0] | (at[1] << 8)); }
uint32_t Card32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0] | (at[1] << 8) | (at[2] << 16)) | (static_cast<uint32_t>(at[3]) << 24);
}

// One client's connection: the bytes it sent that are not a whole request yet.
struct Connection {
  int client = -1;
  int server = -1;
  bool setUp = false;  // the set-up request has gone by
  // Only the counting waits for a request's end: Pump forwards the bytes as they come.
  std::vector<unsigned char> pending;

  // Counts the whole requests among the bytes, little-endian clients only.
  uint64_t Count(const unsigned char* data, std::size_t size) {
    pending.insert(pending.end(), data, data + size);
    uint64_t whole = 0;
    std::size_t at = 0;
    for (;;) {
      const std::size_t left = pending.size() - at;
      const unsigned char* head = pending.data() + at;
      std::size_t length = 0;
      if (!setUp) {
        if (left < 12) break;
        const std::size_t name = Card16(head + 6), auth = Card16(head + 8);
        // Authorisation name and data are each padded to four bytes: lengths of 18 and 16 give 12
        // + 20 + 16 = 48.
        length = 12 + ((name + 3) & ~3u) + ((auth + 3) & ~3u);
      } else {
        if (left < 4) break;
        // The length is in units of four bytes and includes the header.
        length = 4 * static_cast<std::size_t>(Card16(head + 2));
        if (length == 0) {  // BIG-REQUESTS: the length follows
          if (left < 8) break;
          length = 4 * static_cast<std::size_t>(Card32(head + 4));
        }
      }
      // A length of zero would never move `at` on, so the loop ends there as it does at an
      // incomplete request.
      if (length == 0 || left < length) break;
      at += length;
      // Tested before setUp is set, so the set-up request itself is not counted.
      if (setUp) ++whole;
      setUp = true;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    return whole;
  }
};

// Copies one direction until either end closes, with the descriptors that
// come along (shared memory is handed over that way); what goes to the
// server is counted.
void Pump(int from, int to, Connection* counted, std::atomic<uint64_t>& requests) {
  std::vector<unsigned char> buffer(1 << 16);
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
  for (;;) {
    iovec data{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // Zero means the sender has closed, a negative result an error; either ends the copying.
    const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    if (got <= 0) break;
    if (counted) requests.fetch_add(counted->Count(buffer.data(), static_cast<std::size_t>(got)));
    std::vector<int> passed;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
      // The header's own size is taken off first: 8 bytes of payload are two descriptors of 4
      // bytes.
      const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(header));
      passed.insert(passed.end(), fds, fds + count);
    }
    ssize_t sent = 0;
    while (sent < got) {
      iovec rest{buffer.data() + sent, static_cast<std::size_t>(got - sent)};
      msghdr out{};
      out.msg_iov = &rest;
      out.msg_iovlen = 1;
      alignas(cmsghdr) char outControl[CMSG_SPACE(sizeof(int) * 16)];
      // The descriptors go with the first part only; after a short send, repeating them would hand
      // the receiver duplicates.
      if (sent == 0 && !passed.empty()) {
        out.msg_control = outControl;
        out.msg_controllen = CMSG_SPACE(sizeof(int) * passed.size());
        cmsghdr* header = CMSG_FIRSTHDR(&out);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * passed.size());
        std::memcpy(CMSG_DATA(header), passed.data(), sizeof(int) * passed.size());
      }
      // Without MSG_NOSIGNAL, a receiver that has gone would raise SIGPIPE and could end the whole
      // benchmark.
      const ssize_t n = sendmsg(to, &out, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    // recvmsg made these descriptors this process's own, so they are closed whether or not the
    // send succeeded.
    for (int fd : passed) close(fd);
    if (sent < got) break;
  }
  // The other direction ends too.
  shutdown(from, SHUT_RDWR);
  // Shut down but not closed: the opposite pump still uses both descriptors, and Run closes them
  // after joining.
  shutdown(to, SHUT_RDWR);
}

}  // namespace

XRequestCounter::XRequestCounter(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  // atoi stops at the dot, so ":1.0" gives 1.
  const int server = std::atoi(display.c_str() + (colon == std::string::npos ? 0 : colon + 1));
  serverPath_ = SocketOf(server);
  for (int number = server + 100; number < server + 200 && listener_ < 0; ++number) {
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    // A socket or a lock file marks a number as taken; for server 5 the search covers 105 to 204.
    if (access(SocketOf(number).c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) continue;
    listener_ = Listen(SocketOf(number));
    if (listener_ >= 0) {
      socketPath_ = SocketOf(number);
      display_ = ":" + std::to_string(number);
    }
  }
  if (listener_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) return;
  // Started last, as Run reads the listener, the pipe and serverPath_ without a lock.
  thread_ = std::thread([this] { Run(); });
}

XRequestCounter::~XRequestCounter() {
  if (thread_.joinable()) {
    const char stop = 1;
    (void)!write(stopPipe_[1], &stop, 1);
    // Joined before the descriptors below are closed, since Run polls them until it ends.
    thread_.join();
  }
  for (int fd : {listener_, stopPipe_[0], stopPipe_[1]}) {
    if (fd >= 0) close(fd);
  }
  if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

void XRequestCounter::Run() {
  // Each direction of each connection has a thread of its own: neither
  // waits for the other to be read.
  std::vector<std::unique_ptr<Connection>> connections;
  std::vector<std::thread> pumps;
  for (;;) {
    pollfd watched[] = {{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) continue;
    if (watched[0].revents != 0) break;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const int server = Connect(serverPath_);
    if (server < 0) {
      close(client);
      continue;
    }
    // On the heap, so that the pointer the pump holds stays good when the vector grows.
    auto connection = std::make_unique<Connection>();
    connection->client = client;
    connection->server = server;
    pumps.emplace_back(Pump, client, server, connection.get(), std::ref(requests_));
    pumps.emplace_back(Pump, server, client, nullptr, std::ref(requests_));
    connections.push_back(std::move(connection));
  }
  for (const auto& connection : connections) {
    // Wakes pumps blocked in recvmsg; without it the joins below could wait for as long as a
    // client stays connected.
    shutdown(connection->client, SHUT_RDWR);
    shutdown(connection->server, SHUT_RDWR);
  }
  for (std::thread& pump : pumps) pump.join();
  for (const auto& connection : connections) {
    close(connection->client);
    close(connection->server);
  }
}
