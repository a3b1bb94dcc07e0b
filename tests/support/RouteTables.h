#pragma once
// What a test compares of a routing table before and after a session.

#include <functional>
#include <string>
#include <vector>

// Every table's routes, IPv4 then IPv6, as `ip route show table all` prints
// them, but the kernel's own (those of the links' addresses, which come and
// go with AOL's adapter). `ip` runs an argv where the routes are and gives
// its output.
std::string TablesButTheKernels(const std::function<std::string(const std::vector<std::string>&)>& ip);
