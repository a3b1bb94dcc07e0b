#pragma once
// The plan's volume in megabytes, a setting that only the quota window reads
// and writes: "Forfait en Mo", a REG_DWORD under the settings key.

#include <cstdint>

inline constexpr const char* kPlanValueName = "Forfait en Mo";
inline constexpr uint32_t kDefaultPlanMegabytes = 3000;

// The stored plan; kDefaultPlanMegabytes when the key or the value cannot be read.
uint32_t ReadPlanMegabytes();
// Writes the plan into the settings key, which it never creates: without the
// key the write fails, silently for the window. True when written.
bool WritePlanMegabytes(uint32_t megabytes);
