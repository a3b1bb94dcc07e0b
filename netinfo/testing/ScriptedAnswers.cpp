// The scripted agent's answers, shared by its module and in-process forms.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "netinfo/testing/ScriptedAgent.h"

namespace {

std::vector<uint32_t> NameOf(const SnmpVarBind& b) {
  if (!b.name.ids) return {};
  return {b.name.ids, b.name.ids + b.name.idLength};
}

ScriptedCell CellOf(const SnmpVarBind& b) {
  ScriptedCell c;
  c.name = NameOf(b);
  c.tag = b.value.asnType;
  if (AsnIsStringLike(c.tag)) {
    if (b.value.asnValue.string.stream) {
      c.bytes.assign(reinterpret_cast<const char*>(b.value.asnValue.string.stream), b.value.asnValue.string.length);
    }
    c.dynamic = b.value.asnValue.string.dynamic != 0;
  } else {
    c.number = b.value.asnValue.unsignedNumber;
  }
  return c;
}

void Answer(SnmpVarBind& b, ScriptedCell& cell, bool rename) {
  if (rename) {
    std::free(b.name.ids);
    b.name.ids = static_cast<uint32_t*>(std::calloc(cell.name.size() + 1, 4));
    std::memcpy(b.name.ids, cell.name.data(), cell.name.size() * 4);
    b.name.idLength = static_cast<uint32_t>(cell.name.size());
  }
  if (AsnIsStringLike(b.value.asnType) && b.value.asnValue.string.dynamic) std::free(b.value.asnValue.string.stream);
  b.value = {};
  b.value.asnType = cell.tag;
  if (AsnIsStringLike(cell.tag)) {
    if (cell.dynamic) {
      auto* bytes = static_cast<uint8_t*>(std::calloc(cell.bytes.size() + 1, 1));
      std::memcpy(bytes, cell.bytes.data(), cell.bytes.size());
      b.value.asnValue.string = {bytes, static_cast<uint32_t>(cell.bytes.size()), 1};
    } else {
      b.value.asnValue.string = {reinterpret_cast<uint8_t*>(cell.bytes.data()),
                                 static_cast<uint32_t>(cell.bytes.size()), 0};
    }
  } else {
    b.value.asnValue.unsignedNumber = cell.number;
  }
}

}  // namespace

bool AnswerScriptedQuery(ScriptedAgentState& state, uint8_t type, SnmpVarBindList* list) {
  const int query = state.queries++;
  ScriptedRequest request{type, {}};
  for (uint32_t i = 0; i < list->len; ++i) request.bindings.push_back(CellOf(list->list[i]));
  state.requests.push_back(request);
  if (query == state.growAtQuery) {
    state.objects.insert(state.objects.end(), state.growth.begin(), state.growth.end());
  }
  if (query == state.failAtQuery) return false;
  // Sorted once per change of the objects, not once per query.
  const auto byName = [](const ScriptedCell& a, const ScriptedCell& b) { return a.name < b.name; };
  if (!std::is_sorted(state.objects.begin(), state.objects.end(), byName))
    std::stable_sort(state.objects.begin(), state.objects.end(), byName);
  if (type == kSnmpSet) return state.setResult;
  for (uint32_t i = 0; i < list->len; ++i) {
    SnmpVarBind& b = list->list[i];
    const std::vector<uint32_t> name = NameOf(b);
    if (type == kSnmpGetNext) {
      auto it = std::upper_bound(state.objects.begin(), state.objects.end(), name,
                                 [](const std::vector<uint32_t>& n, const ScriptedCell& c) { return n < c.name; });
      if (it == state.objects.end()) return false;
      Answer(b, *it, true);
    } else {
      auto it = std::find_if(state.objects.begin(), state.objects.end(),
                             [&](const ScriptedCell& c) { return c.name == name; });
      if (it != state.objects.end()) {
        Answer(b, *it, false);
      } else if (state.answerAnyGet) {
        ScriptedCell any{name, 0x02, 3, {}, true};
        Answer(b, any, false);
      } else {
        return false;
      }
    }
  }
  return true;
}
