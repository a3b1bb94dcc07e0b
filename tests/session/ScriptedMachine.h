#pragma once
// A machine as the scripted agent shows it: interfaces with their counters
// and addresses, a default route, TCP connections. Cells() gives the objects.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "netinfo/testing/ScriptedAgent.h"

using Octets = std::array<uint8_t, 4>;

struct MachineInterface {
  uint32_t index;
  std::string description;
  std::string physical;  // bytes; empty for none
  std::optional<Octets> address;
  uint32_t octetsIn = 0;
  uint32_t octetsOut = 0;
};

struct MachineConnection {
  Octets remote;
  uint32_t remotePort = 5190;
  uint32_t state = 5;
  uint32_t localPort = 40000;
};

struct ScriptedMachine {
  std::vector<MachineInterface> interfaces;
  // Next hop and interface index of the default route.
  std::optional<std::pair<Octets, uint32_t>> defaultRoute;
  std::vector<MachineConnection> connections;

  MachineInterface& Interface(uint32_t index) {
    for (auto& i : interfaces) {
      if (i.index == index) return i;
    }
    return interfaces.front();
  }

  std::vector<ScriptedCell> Cells() const {
    std::vector<ScriptedCell> cells;
    for (const auto& i : interfaces) AddInterface(cells, i);
    if (defaultRoute) {
      cells.push_back(IpCell(Join(kIpRouteEntry, {1, 0, 0, 0, 0}), {0, 0, 0, 0}));
      cells.push_back(Number(Join(kIpRouteEntry, {2, 0, 0, 0, 0}), defaultRoute->second));
      cells.push_back(IpCell(Join(kIpRouteEntry, {7, 0, 0, 0, 0}), defaultRoute->first));
      cells.push_back(Number(Join(kIpRouteEntry, {8, 0, 0, 0, 0}), 4));
    }
    for (const auto& c : connections) AddConnection(cells, c);
    // Objects after the tables end the walks.
    cells.push_back(Number(kIpForwarding, 2));
    cells.push_back(Number(kUdpInDatagrams, 5, kAsnCounter32));
    return cells;
  }

 private:
  static ScriptedCell IpCell(MibName name, const Octets& o) { return Address(std::move(name), o[0], o[1], o[2], o[3]); }

  static void AddInterface(std::vector<ScriptedCell>& cells, const MachineInterface& i) {
    for (uint32_t column = 1; column <= 22; ++column) {
      const MibName name = Join(kIfEntry, {column, i.index});
      if (column == 1) {
        cells.push_back(Number(name, i.index));
      } else if (column == 2) {
        cells.push_back(Text(name, i.description));
      } else if (column == 6) {
        cells.push_back(Text(name, i.physical));
      } else if (column == 10 || column == 16) {
        cells.push_back(Number(name, column == 10 ? i.octetsIn : i.octetsOut, kAsnCounter32));
      } else {
        cells.push_back(Number(name, 0));
      }
    }
    if (!i.address) return;
    const Octets& a = *i.address;
    const auto entry = [&](uint32_t column) { return Join(kIpAddrEntry, {column, a[0], a[1], a[2], a[3]}); };
    cells.push_back(IpCell(entry(1), a));
    cells.push_back(Number(entry(2), i.index));
    cells.push_back(IpCell(entry(3), {255, 255, 0, 0}));
    cells.push_back(Number(entry(4), 1));
    cells.push_back(Number(entry(5), 65535));
  }

  static void AddConnection(std::vector<ScriptedCell>& cells, const MachineConnection& c) {
    const Octets local = {10, 12, 0, 2};
    const auto name = [&](uint32_t column) {
      return Join(kTcpConnEntry, {column, local[0], local[1], local[2], local[3], c.localPort, c.remote[0],
                                  c.remote[1], c.remote[2], c.remote[3], c.remotePort});
    };
    cells.push_back(Number(name(1), c.state));
    cells.push_back(IpCell(name(2), local));
    cells.push_back(Number(name(3), c.localPort));
    cells.push_back(IpCell(name(4), c.remote));
    cells.push_back(Number(name(5), c.remotePort));
  }
};
