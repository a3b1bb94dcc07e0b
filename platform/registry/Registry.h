#pragma once
// The settings store, shaped like the Windows registry API so that callers
// read like the original: open / create / query / set / close on keys whose
// paths keep their Windows form ("Software\Orvandile\Stats\07-2001").
//
// Backed by one SQLite database: $ORVANDILE_REGISTRY, else
// $XDG_CONFIG_HOME/orvandile/registry.sqlite3 (default ~/.config/...).
// Key and value names compare without regard to ASCII case. Every write is
// one transaction. Safe to call from any thread; each open key has its own
// database connection.
//
// Process-wide on purpose, not in the bundle of services: the file is looked
// up at each open, so the store is the one the environment names at that
// moment, as HKEY_CURRENT_USER was the one of the user; a test gets a store
// of its own by naming a fresh file (TempRegistry), and every reader below
// the main window (the counters, the quota window, the report) reaches it
// without being handed a handle.

#include <string>

#include "platform/WinTypes.h"

struct RegistryKey;
using HKEY = RegistryKey*;

// The one predefined root the program uses.
HKEY RegistryCurrentUser();
#define HKEY_CURRENT_USER (RegistryCurrentUser())

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Create options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_LOCK_VIOLATION = 33;  // another process holds the store
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_BADDB = 1009;  // the file is not a store, or a damaged one
constexpr LONG ERROR_CANTOPEN = 1011;
constexpr LONG ERROR_CANTWRITE = 1013;

// Opens an existing key. Fails with ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyEx(HKEY parent, const char* subKey, DWORD options, REGSAM access, HKEY* result);

// Opens a key, creating it and every missing parent first.
LONG RegCreateKeyEx(HKEY parent, const char* subKey, DWORD reserved, const char* className,
                    DWORD options, REGSAM access, void* security, HKEY* result, DWORD* disposition);

// Reads a value. With data null only *type and *size are filled. When the
// value is larger than *size bytes the call fails with ERROR_MORE_DATA and
// *size holds the size needed; data is then left alone.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* size);

// Writes a value: exactly size bytes of data, whatever the type (a REG_SZ
// caller passes its terminating zero in the size, as on Windows).
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);

LONG RegDeleteValue(HKEY key, const char* valueName);

// Deletes a key that has no sub-keys, with its values.
LONG RegDeleteKey(HKEY parent, const char* subKey);

// The index-th direct sub-key's name (in name order), ERROR_NO_MORE_ITEMS past the end.
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
LONG RegEnumKey(HKEY key, DWORD index, std::string* name);

LONG RegCloseKey(HKEY key);

// The database file in use (for tests and tools).
std::string RegistryDatabasePath();

// With true, the whole process reads the store and never writes it: SQLite's
// read-only open, no file, folder, schema, log or lock file made (a store no
// program has open is read as immutable, so a folder the user cannot write
// will do), a store another process holds refused at once, and every create,
// set or delete refused with ERROR_ACCESS_DENIED. For tools that only look;
// false goes back to the ordinary store.
void RegistrySetReadOnly(bool readOnly);

// How long a call waits for another process to let go of the store before it
// fails with ERROR_LOCK_VIOLATION (10 s unless set). Once a wait has run out,
// calls fail at once until a write gets through again, so that a store held
// for minutes costs one wait, not one per call.
void RegistrySetLockWait(int milliseconds);
