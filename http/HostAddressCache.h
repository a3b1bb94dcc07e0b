#pragma once
// Host name text -> IPv4 address, filled as hosts are first used and kept for
// the whole run: an entry is never removed, replaced or refreshed. The
// program has one, which every HttpGet of the run is handed (HttpGetOptions).

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class HostAddressCache {
 public:
  // The address (network byte order) stored for exactly this host text.
  std::optional<uint32_t> Find(const std::string& host) const;
  // Adds the pair unless the host is already there; the first address stays.
  void Add(const std::string& host, uint32_t address);
  std::size_t Size() const;

 private:
  mutable std::mutex lock_;
  std::map<std::string, uint32_t> entries_;  // keys compare as exact bytes
};
