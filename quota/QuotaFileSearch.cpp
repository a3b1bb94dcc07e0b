#include "platform/shell/SearchPath.h"
#include "quota/QuotaFetch.h"

std::string FindQuotaFile(const std::string& fileName) { return SearchPath(fileName); }
