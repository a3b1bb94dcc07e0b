#include "platform/registry/StoreFault.h"

StoreFault StoreFaultOf(LONG result) {
  switch (result) {
    case ERROR_BADDB: return StoreFault::kDamaged;
    case ERROR_LOCK_VIOLATION: return StoreFault::kLocked;
    case ERROR_DISK_FULL: return StoreFault::kDiskFull;
    case ERROR_CANTOPEN:
    case ERROR_CANTWRITE: return StoreFault::kUnwritable;
    default: return StoreFault::kNone;
  }
}
