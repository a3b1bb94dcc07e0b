#pragma once
// The kernel's TCP table and protocol counters as /proc/net shows them for
// the reading thread's network namespace.

#include <string>
#include <vector>

#include "agent/KernelRows.h"

// IPv4 connections and listeners of /proc/net/tcp.
bool ReadProcTcp(std::vector<TcpRow>& out);
// One group ("Ip", "Tcp", "Udp") of /proc/net/snmp, by field name.
bool ReadProcSnmpGroup(const std::string& group, SnmpCounters& out);
