#pragma once
// One HTTP reply as received (status line, headers and body), apart from the
// client, so that what only reads replies needs no sockets.

#include <cstdint>

struct HttpResponse {
  char* data = nullptr;  // `length` reply bytes, then one uncounted zero byte
  int32_t length = 0;
};
