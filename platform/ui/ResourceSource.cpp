#include "platform/ui/ResourceSource.h"

namespace {

class EmptySource : public ResourceSource {
 public:
  const DialogTemplate* Dialog(int) const override { return nullptr; }
  std::string String(int) const override { return {}; }
  QImage Bitmap(int) const override { return {}; }
  QIcon Icon(int) const override { return {}; }
};

const EmptySource emptySource;
const ResourceSource* installed = nullptr;

}  // namespace

void SetResourceSource(const ResourceSource* source) { installed = source; }

const ResourceSource& CurrentResources() { return installed ? *installed : emptySource; }
