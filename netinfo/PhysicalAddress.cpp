#include "netinfo/PhysicalAddress.h"

#include <cstdio>

std::string PhysicalAddressText(const InterfaceEntry& entry) {
  char text[18];
  const uint8_t* a = entry.physicalAddress;
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  return text;
}

std::string PhysicalAddressDigits(const InterfaceEntry& entry) {
  char text[13];
  const uint8_t* a = entry.physicalAddress;
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  return text;
}
