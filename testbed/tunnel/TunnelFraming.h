#pragma once
// The tunnel's wire format between the AOL client stand-in and the access
// server: each frame is a 16-bit big-endian length and that many bytes of one
// IPv4 packet. A zero-length frame is a keep-alive, echoed by the server.
//
// Before the first frame the server sends one text line, "ADDR a.b.c.d/nn\n",
// the address the client's adapter takes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxTunnelPacket = 65535;

std::string EncodeTunnelFrame(std::string_view packet);

// Collects bytes as they arrive on the connection and hands out whole frames.
class TunnelFrameReader {
 public:
  void Feed(const char* bytes, std::size_t count);
  // The next whole frame's payload (empty for a keep-alive), or none yet.
  std::optional<std::string> Next();

 private:
  std::string pending_;
  std::size_t offset_ = 0;
};

struct TunnelAddress {
  std::string address;  // dotted IPv4
  int prefixLength = 0;
};

// Parses the server's greeting line (without its "\n"); none when malformed.
std::optional<TunnelAddress> ParseTunnelGreeting(std::string_view line);
