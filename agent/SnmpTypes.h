#pragma once
// The SNMP extension interface shared by the program and its MIB-II agent
// modules: object identifiers, bindings, tagged values and the two entry
// points every agent exports.
//
// Memory that crosses the interface (binding names, string values marked
// dynamic) comes from calloc and goes back with free, on both sides.
// Object-identifier values never own their sub-identifiers.

#include <cstdint>

struct AsnObjectIdentifier {
  uint32_t idLength;
  uint32_t* ids;
};

struct AsnOctetString {
  uint8_t* stream;
  uint32_t length;
  int32_t dynamic;  // 1 when stream was allocated and goes with the binding
};

// Value tags.
inline constexpr uint8_t kAsnInteger = 0x02;
inline constexpr uint8_t kAsnBits = 0x03;
inline constexpr uint8_t kAsnOctetString = 0x04;
inline constexpr uint8_t kAsnNull = 0x05;
inline constexpr uint8_t kAsnObjectId = 0x06;
inline constexpr uint8_t kAsnSequence = 0x30;
inline constexpr uint8_t kAsnIpAddress = 0x40;
inline constexpr uint8_t kAsnCounter32 = 0x41;
inline constexpr uint8_t kAsnGauge32 = 0x42;
inline constexpr uint8_t kAsnTimeTicks = 0x43;
inline constexpr uint8_t kAsnOpaque = 0x44;

// Tags whose value is an AsnOctetString.
constexpr bool AsnIsStringLike(uint8_t tag) {
  return tag == kAsnBits || tag == kAsnOctetString || tag == kAsnSequence ||
         tag == kAsnIpAddress || tag == kAsnOpaque;
}

struct AsnAny {
  uint8_t asnType;
  union {
    int32_t number;            // INTEGER
    uint32_t unsignedNumber;   // Counter32, Gauge32, TimeTicks
    AsnOctetString string;     // the string-like tags
    AsnObjectIdentifier object;
  } asnValue;
};

struct SnmpVarBind {
  AsnObjectIdentifier name;
  AsnAny value;
};

struct SnmpVarBindList {
  SnmpVarBind* list;
  uint32_t len;
};

// Request types.
inline constexpr uint8_t kSnmpGet = 0xA0;
inline constexpr uint8_t kSnmpGetNext = 0xA1;
inline constexpr uint8_t kSnmpSet = 0xA3;

// Error status values (RFC 1157 and RFC 1905).
inline constexpr int32_t kSnmpNoError = 0;
inline constexpr int32_t kSnmpTooBig = 1;
inline constexpr int32_t kSnmpNoSuchName = 2;
inline constexpr int32_t kSnmpBadValue = 3;
inline constexpr int32_t kSnmpReadOnly = 4;
inline constexpr int32_t kSnmpGenErr = 5;
inline constexpr int32_t kSnmpNotWritable = 17;

using SnmpTrapEvent = void*;

// Entry points, resolved by name with dlsym.
extern "C" {
using SnmpExtensionInitFn = bool (*)(uint32_t uptimeReference, SnmpTrapEvent* trapEvent,
                                     AsnObjectIdentifier* supportedView);
using SnmpExtensionQueryFn = bool (*)(uint8_t requestType, SnmpVarBindList* bindings,
                                      int32_t* errorStatus, int32_t* errorIndex);
}

inline constexpr const char* kSnmpExtensionInitName = "SnmpExtensionInit";
inline constexpr const char* kSnmpExtensionQueryName = "SnmpExtensionQuery";
