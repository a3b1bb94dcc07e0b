#include "testbed/tunnel/TunnelFraming.h"

#include <arpa/inet.h>

#include <charconv>

std::string EncodeTunnelFrame(std::string_view packet) {
  std::string frame;
  frame.reserve(packet.size() + 2);
  frame.push_back(static_cast<char>((packet.size() >> 8) & 0xFF));
  frame.push_back(static_cast<char>(packet.size() & 0xFF));
  frame.append(packet);
  return frame;
}

void TunnelFrameReader::Feed(const char* bytes, std::size_t count) {
  // Drop what was consumed before growing, so the buffer stays small.
  if (offset_ > 0 && offset_ == pending_.size()) {
    pending_.clear();
    offset_ = 0;
  } else if (offset_ > 65536) {
    pending_.erase(0, offset_);
    offset_ = 0;
  }
  pending_.append(bytes, count);
}

std::optional<std::string> TunnelFrameReader::Next() {
  const std::size_t available = pending_.size() - offset_;
  if (available < 2) return std::nullopt;
  const auto hi = static_cast<unsigned char>(pending_[offset_]);
  const auto lo = static_cast<unsigned char>(pending_[offset_ + 1]);
  const std::size_t length = (static_cast<std::size_t>(hi) << 8) | lo;
  if (available < 2 + length) return std::nullopt;
  std::string payload = pending_.substr(offset_ + 2, length);
  offset_ += 2 + length;
  return payload;
}

std::optional<TunnelAddress> ParseTunnelGreeting(std::string_view line) {
  constexpr std::string_view kPrefix = "ADDR ";
  if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  const auto slash = line.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  TunnelAddress result;
  result.address = std::string(line.substr(0, slash));
  in_addr parsed{};
  if (inet_pton(AF_INET, result.address.c_str(), &parsed) != 1) return std::nullopt;
  const std::string_view prefix = line.substr(slash + 1);
  const auto [end, error] = std::from_chars(prefix.data(), prefix.data() + prefix.size(),
                                            result.prefixLength);
  if (error != std::errc{} || end != prefix.data() + prefix.size()) return std::nullopt;
  if (result.prefixLength < 1 || result.prefixLength > 32) return std::nullopt;
  return result;
}
