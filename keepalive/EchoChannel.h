#pragma once
// Where a burst's echo requests go out and their answers come in: the
// process's own raw ICMP socket, an unprivileged ICMP socket where the
// system allows them (net.ipv4.ping_group_range), or the privileged helper.
// Every channel hands back datagrams as a raw socket reads them, IPv4 header
// first, so that one decoder serves all.

#include <netinet/in.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>

class EchoChannel {
 public:
  virtual ~EchoChannel() = default;
  // As sendto: the bytes sent, or -1 with errno (EAGAIN for a time-out).
  virtual ssize_t Send(const uint8_t* request, int size, const sockaddr_in& to) = 0;
  // As recvfrom within the second's time-out: one datagram, or -1 with errno.
  virtual ssize_t Receive(uint8_t* buffer, int size, sockaddr_in& from) = 0;
};

// Why no channel opened: the step, and errno as the pinger writes it.
struct EchoOpenFailure {
  enum Step { kSocket, kReceiveTimeout, kSendTimeout };
  Step step = kSocket;
  int error = 0;
};

class EchoChannels {
 public:
  virtual ~EchoChannels() = default;
  // The channel of one burst; null with `failure` set when none opens.
  virtual std::unique_ptr<EchoChannel> Open(EchoOpenFailure& failure) = 0;
};

// The process's own sockets: a raw one when it may open one, else an
// unprivileged ICMP socket. The failure is the raw socket's when neither opens.
class LocalEchoChannels final : public EchoChannels {
 public:
  std::unique_ptr<EchoChannel> Open(EchoOpenFailure& failure) override;
};

// Whether this process may open an unprivileged ICMP socket.
bool UnprivilegedEchoAllowed();
