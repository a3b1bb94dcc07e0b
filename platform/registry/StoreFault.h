#pragma once
// What a registry result says about the store as a whole, as opposed to one
// key or value that is only missing.

#include "platform/registry/Registry.h"

enum class StoreFault {
  kNone,        // success, or a key or value that is not there
  kDamaged,     // the file is not a store, or a damaged one
  kLocked,      // another process holds the file
  kDiskFull,    // the disk has no room for the write
  kUnwritable,  // the file or its folder cannot be opened or written
};

StoreFault StoreFaultOf(LONG result);
