#pragma once
// A reply record as HttpGet hands them out, for code that takes one over and
// releases it with FreeHttpResponse.

#include <cstdlib>
#include <cstring>
#include <string>

#include "http/HttpGet.h"

inline HttpResponse* MakeResponse(const std::string& bytes) {
  auto* response = static_cast<HttpResponse*>(std::malloc(sizeof(HttpResponse)));
  response->data = static_cast<char*>(std::malloc(bytes.size() + 1));
  std::memcpy(response->data, bytes.data(), bytes.size());
  response->data[bytes.size()] = '\0';
  response->length = static_cast<int32_t>(bytes.size());
  return response;
}
