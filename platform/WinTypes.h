#pragma once
// The Windows type names the program's parts are written with, defined once
// for every layer: registry, message boxes, window messages, controls.

#include <cstdint>

// Integers of the widths Windows gives them.
using BYTE = uint8_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = unsigned int;
using BOOL = int;

// Wide enough for a pointer: timer ids, dialog results, message arguments.
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Registry access rights.
using REGSAM = uint32_t;
