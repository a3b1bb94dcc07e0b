#pragma once
// One interface of the MIB-II interface table, with its IPv4 address part.
// Addresses are 32-bit values in network byte order.

#include <cstdint>

struct AddressEntry {
  int32_t present;             // 1 once the row's address column was seen
  uint32_t address;            // ipAdEntAddr
  int32_t interfaceIndex;      // ipAdEntIfIndex
  uint32_t netMask;            // ipAdEntNetMask
  int32_t broadcastBit;        // ipAdEntBcastAddr
  int32_t largestReassembly;   // ipAdEntReasmMaxSize
  uint32_t defaultGateway;     // written by MibFindDefaultGateway
};

inline constexpr int kDescriptionSize = 256;
inline constexpr int kPhysicalAddressSize = 8;

struct InterfaceEntry {
  int32_t interfaceIndex;
  char description[kDescriptionSize];  // zero-terminated
  int32_t type;
  int32_t mtu;
  uint32_t speed;
  uint8_t physicalAddress[kPhysicalAddressSize];
  int32_t adminStatus;
  int32_t operStatus;
  uint32_t lastChange;
  uint32_t octetsIn;
  uint32_t previousOctetsIn;  // kept by the readouts
  uint32_t ucastPktsIn;
  uint32_t nucastPktsIn;
  uint32_t discardsIn;
  uint32_t errorsIn;
  uint32_t unknownProtosIn;
  uint32_t octetsOut;
  uint32_t previousOctetsOut;  // kept by the readouts
  uint32_t ucastPktsOut;
  uint32_t nucastPktsOut;
  uint32_t discardsOut;
  uint32_t errorsOut;
  uint32_t outQueueLength;
  AddressEntry address;
};
