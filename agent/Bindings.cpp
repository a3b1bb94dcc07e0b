#include "agent/Bindings.h"

#include <cstdlib>
#include <cstring>

namespace {
// The 0.0 identifier of ifSpecific and ipRouteInfo; values never own it.
uint32_t kNullObject[2] = {0, 0};

void ReleaseValue(AsnAny& v) {
  if (AsnIsStringLike(v.asnType) && v.asnValue.string.dynamic && v.asnValue.string.stream) {
    std::free(v.asnValue.string.stream);
  }
  std::memset(&v, 0, sizeof v);
}
}  // namespace

OidView NameOf(const SnmpVarBind& binding) {
  if (!binding.name.ids) return {};
  return {binding.name.ids, binding.name.idLength};
}

bool PutName(SnmpVarBind& binding, const Oid& name) {
  if (binding.name.ids && binding.name.idLength >= name.size()) {
    // The caller's array holds at least this many: a walk's names keep their length.
    std::memcpy(binding.name.ids, name.data(), name.size() * sizeof(uint32_t));
    binding.name.idLength = static_cast<uint32_t>(name.size());
    return true;
  }
  auto* ids = static_cast<uint32_t*>(std::calloc(name.size() ? name.size() : 1, sizeof(uint32_t)));
  if (!ids) return false;
  std::memcpy(ids, name.data(), name.size() * sizeof(uint32_t));
  std::free(binding.name.ids);
  binding.name.ids = ids;
  binding.name.idLength = static_cast<uint32_t>(name.size());
  return true;
}

bool PutValue(SnmpVarBind& binding, const MibValue& value) {
  uint8_t* stream = nullptr;
  if (AsnIsStringLike(value.tag) && !value.bytes.empty()) {
    stream = static_cast<uint8_t*>(std::calloc(value.bytes.size(), 1));
    if (!stream) return false;
    std::memcpy(stream, value.bytes.data(), value.bytes.size());
  }
  ReleaseValue(binding.value);
  binding.value.asnType = value.tag;
  if (AsnIsStringLike(value.tag)) {
    binding.value.asnValue.string = {stream, static_cast<uint32_t>(value.bytes.size()), stream ? 1 : 0};
  } else if (value.tag == kAsnObjectId) {
    binding.value.asnValue.object = {2, kNullObject};
  } else {
    binding.value.asnValue.unsignedNumber = value.number;
  }
  return true;
}

MibValue ValueOf(const SnmpVarBind& binding) {
  const AsnAny& v = binding.value;
  MibValue out;
  out.tag = v.asnType;
  if (AsnIsStringLike(v.asnType)) {
    if (v.asnValue.string.stream) {
      out.bytes.assign(reinterpret_cast<const char*>(v.asnValue.string.stream), v.asnValue.string.length);
    }
  } else if (v.asnType != kAsnObjectId) {
    out.number = v.asnValue.unsignedNumber;
  }
  return out;
}
