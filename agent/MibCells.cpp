#include "agent/MibCells.h"

#include <arpa/inet.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/rtnetlink.h>
#include <netinet/tcp.h>

#include <cstring>

#include "agent/RouteColumns.h"

namespace {

Oid OctetsOf(uint32_t networkOrder) {
  uint8_t b[4];
  std::memcpy(b, &networkOrder, 4);
  return {b[0], b[1], b[2], b[3]};
}

int32_t IfType(uint32_t arpType) {
  switch (arpType) {
    case ARPHRD_ETHER: return 6;      // ethernetCsmacd
    case ARPHRD_LOOPBACK: return 24;  // softwareLoopback
    case ARPHRD_PPP: return 23;       // ppp
    case ARPHRD_IEEE80211: return 71;
    case ARPHRD_TUNNEL:
    case ARPHRD_IPGRE:
    case ARPHRD_SIT: return 131;      // tunnel
    default: return 1;                // other (tun devices among them)
  }
}

int32_t IfOperStatus(const LinkRow& r) {
  switch (r.operState) {
    case IF_OPER_UP: return 1;
    case IF_OPER_TESTING: return 3;
    case IF_OPER_DORMANT: return 5;
    case IF_OPER_NOTPRESENT: return 6;
    case IF_OPER_LOWERLAYERDOWN: return 7;
    case IF_OPER_UNKNOWN:  // loopback and others that never report a state
      return (r.flags & IFF_UP) && (r.flags & IFF_RUNNING) ? 1 : 2;
    default: return 2;
  }
}

int32_t RouteProto(uint8_t protocol) {
  switch (protocol) {
    case RTPROT_KERNEL: return 2;  // local
    case RTPROT_BOOT:
    case RTPROT_STATIC: return 3;  // netmgmt
    case RTPROT_REDIRECT: return 4;
    case RTPROT_RIP: return 8;
    case RTPROT_ISIS: return 9;
    case RTPROT_OSPF: return 13;
    case RTPROT_BGP: return 14;
    default: return 1;
  }
}

}  // namespace

MibValue InterfaceCell(const LinkRow& r, uint32_t column) {
  switch (column) {
    case 1: return MibValue::Integer(r.index);
    case 2: return MibValue::Octets(r.alias.empty() ? r.name : r.alias);
    case 3: return MibValue::Integer(IfType(r.arpType));
    case 4: return MibValue::Integer(static_cast<int32_t>(r.mtu));
    case 5: return MibValue::Gauge(r.speedBitsPerSecond);
    case 6: return MibValue::Octets(r.arpType == ARPHRD_LOOPBACK ? std::string() : r.hardwareAddress);
    case 7: return MibValue::Integer(r.flags & IFF_UP ? 1 : 2);
    case 8: return MibValue::Integer(IfOperStatus(r));
    case 9: return MibValue::Ticks(0);  // the kernel keeps no time of the last change
    case 10: return MibValue::Counter(r.rxBytes);
    case 11: return MibValue::Counter(r.rxPackets >= r.rxMulticast ? r.rxPackets - r.rxMulticast : 0);
    case 12: return MibValue::Counter(r.rxMulticast);
    case 13: return MibValue::Counter(r.rxDropped);
    case 14: return MibValue::Counter(r.rxErrors);
    case 15: return MibValue::Counter(r.rxNoHandler);
    case 16: return MibValue::Counter(r.txBytes);
    case 17: return MibValue::Counter(r.txPackets);
    case 18: return MibValue::Counter(0);  // not counted apart by the kernel
    case 19: return MibValue::Counter(r.txDropped);
    case 20: return MibValue::Counter(r.txErrors);
    case 21: return MibValue::Gauge(0);  // the kernel keeps the queue's capacity, not its length
    case 22: return MibValue::NullObject();
    default: return {};
  }
}

Oid InterfaceIndex(const LinkRow& r) { return {static_cast<uint32_t>(r.index)}; }

MibValue AddressCell(const AddressRow& r, uint32_t column) {
  switch (column) {
    case 1: return MibValue::IpAddress(r.address);
    case 2: return MibValue::Integer(r.interfaceIndex);
    case 3: return MibValue::IpAddress(MaskOfPrefix(r.prefixLength));
    case 4: {
      // Without a broadcast address of its own the standard all-ones one applies.
      uint8_t b[4];
      std::memcpy(b, &r.broadcast, 4);
      return MibValue::Integer(r.hasBroadcast ? (b[3] & 1) : 1);
    }
    case 5: return MibValue::Integer(65535);
    default: return {};
  }
}

Oid AddressIndex(const AddressRow& r) { return OctetsOf(r.address); }


MibValue RouteCell(const RouteRowView& v, uint32_t column) {
  const RouteRow& r = v.route;
  switch (column) {
    case kIpRouteDest: return MibValue::IpAddress(r.destination);
    case kIpRouteIfIndex: return MibValue::Integer(r.interfaceIndex);
    case kIpRouteMetric1: return MibValue::Integer(static_cast<int32_t>(r.priority));
    case kIpRouteMetric2:
    case kIpRouteMetric3:
    case kIpRouteMetric4:
    case kIpRouteMetric5: return MibValue::Integer(-1);
    case kIpRouteNextHop: return MibValue::IpAddress(v.nextHop);
    case kIpRouteType: return MibValue::Integer(r.gateway ? kIpRouteTypeIndirect : kIpRouteTypeDirect);
    case kIpRouteProto: return MibValue::Integer(RouteProto(r.protocol));
    case kIpRouteAge: return MibValue::Integer(0);
    case kIpRouteMask: return MibValue::IpAddress(MaskOfPrefix(r.prefixLength));
    case kIpRouteInfo: return MibValue::NullObject();
    default: return {};
  }
}

Oid RouteIndex(const RouteRowView& v) { return OctetsOf(v.route.destination); }

MibValue TcpCell(const TcpRow& r, uint32_t column) {
  switch (column) {
    case 1: return MibValue::Integer(MibTcpState(r.linuxState));
    case 2: return MibValue::IpAddress(r.localAddress);
    case 3: return MibValue::Integer(static_cast<int32_t>(r.localPort));
    case 4: return MibValue::IpAddress(r.remoteAddress);
    case 5: return MibValue::Integer(static_cast<int32_t>(r.remotePort));
    default: return {};
  }
}

Oid TcpIndex(const TcpRow& r) {
  Oid index = OctetsOf(r.localAddress);
  index.push_back(r.localPort);
  const Oid remote = OctetsOf(r.remoteAddress);
  index.insert(index.end(), remote.begin(), remote.end());
  index.push_back(r.remotePort);
  return index;
}


uint32_t MaskOfPrefix(uint32_t prefixLength) {
  if (prefixLength == 0) return 0;
  if (prefixLength >= 32) return 0xFFFFFFFFu;
  return htonl(~((1u << (32 - prefixLength)) - 1));
}

int32_t MibTcpState(uint32_t linuxState) {
  switch (linuxState) {
    case TCP_ESTABLISHED: return 5;
    case TCP_SYN_SENT: return 3;
    case TCP_SYN_RECV: return 4;
    case TCP_FIN_WAIT1: return 6;
    case TCP_FIN_WAIT2: return 7;
    case TCP_TIME_WAIT: return 11;
    case TCP_CLOSE: return 1;
    case TCP_CLOSE_WAIT: return 8;
    case TCP_LAST_ACK: return 9;
    case TCP_LISTEN: return 2;
    case TCP_CLOSING: return 10;
    default: return 1;
  }
}

