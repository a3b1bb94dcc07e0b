#include "quota/QuotaPlan.h"

#include "platform/registry/RegKey.h"
#include "quota/QuotaSettings.h"

uint32_t ReadPlanMegabytes() {
  return RegKey::Open(kSettingsKeyPath).ReadNumber(kPlanValueName).value_or(kDefaultPlanMegabytes);
}

bool WritePlanMegabytes(uint32_t megabytes) {
  return RegKey::Open(kSettingsKeyPath, KEY_SET_VALUE).WriteNumber(kPlanValueName, megabytes) ==
         ERROR_SUCCESS;
}
