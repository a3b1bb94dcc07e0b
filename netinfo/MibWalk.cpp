#include "netinfo/MibWalk.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "netinfo/MibAgent.h"

MibWalk::MibWalk(MibAccess& mib, std::initializer_list<uint32_t> start) : mib_(mib) {
  const std::vector<uint32_t> ids(start);
  ready_ = MibInitName(mib_, &binding_.name, static_cast<uint32_t>(ids.size()), ids.data());
}

MibWalk::~MibWalk() { MibFreeBinding(mib_, &binding_); }

bool MibWalk::Next() {
  if (!ready_) return false;
  SnmpVarBindList list{&binding_, 1};
  return mib_.Query(kSnmpGetNext, &list);
}

uint32_t MibWalk::SubId(uint32_t position) const {
  if (position == 0 || position > binding_.name.idLength || !binding_.name.ids) return 0;
  return binding_.name.ids[position - 1];
}

bool MibWalk::Under(std::initializer_list<uint32_t> prefix) const {
  if (Length() < prefix.size() || !binding_.name.ids) return false;
  return std::equal(prefix.begin(), prefix.end(), binding_.name.ids);
}

uint32_t MibWalk::Number() const {
  switch (binding_.value.asnType) {
    case kAsnInteger:
    case kAsnCounter32:
    case kAsnGauge32:
    case kAsnTimeTicks: return binding_.value.asnValue.unsignedNumber;
    default: return 0;
  }
}

uint32_t MibWalk::Ipv4() const {
  uint32_t address = 0;
  const AsnOctetString& s = binding_.value.asnValue.string;
  if (AsnIsStringLike(binding_.value.asnType) && s.stream) {
    std::memcpy(&address, s.stream, std::min<uint32_t>(s.length, 4));
  }
  return address;
}
