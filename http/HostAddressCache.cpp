#include "http/HostAddressCache.h"

std::optional<uint32_t> HostAddressCache::Find(const std::string& host) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto found = entries_.find(host);
  if (found == entries_.end()) {
    return std::nullopt;
  }
  return found->second;
}

void HostAddressCache::Add(const std::string& host, uint32_t address) {
  std::lock_guard<std::mutex> guard(lock_);
  entries_.emplace(host, address);  // leaves an existing entry as it is
}

std::size_t HostAddressCache::Size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.size();
}
