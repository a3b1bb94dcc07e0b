#pragma once
// What the benchmarks over the kernel's interface table share: a private
// network namespace holding a given number of interfaces, and the agent.

#include "netinfo/MibAgent.h"

// Moves the calling thread into a namespace of `interfaces` interfaces
// (loopback, veth pairs, a tun device), made on first use and kept for later
// runs. False without root.
bool EnterWorldOf(int interfaces);

// The agent module, opened on first use and kept; none when it did not open.
MibAgent* OpenAgent();
