#include "resources/StringTable.h"

#include "resources/ResourceIds.h"

std::string LoadStringResource(int id) {
  switch (id) {
    case IDS_ABOUTBOX:
      return "&A propos de ORVANDILE...";
    default:
      return {};
  }
}
