#include "platform/ui/MessageBox.h"

#include <atomic>

namespace {

class SilentPresenter : public MessageBoxPresenter {
 public:
  int Show(const std::string&, const std::string&, UINT) override { return IDOK; }
};

SilentPresenter silentPresenter;
std::atomic<MessageBoxPresenter*> currentPresenter{nullptr};

}  // namespace

void SetMessageBoxPresenter(MessageBoxPresenter* presenter) { currentPresenter.store(presenter); }

MessageBoxPresenter* CurrentMessageBoxPresenter() {
  MessageBoxPresenter* presenter = currentPresenter.load();
  return presenter ? presenter : &silentPresenter;
}

int AfxMessageBox(const std::string& text, UINT style, UINT /*helpContext*/) {
  return CurrentMessageBoxPresenter()->Show(text, "Orvandile", style);
}

int MessageBoxA(const std::string& text, const std::string& caption, UINT style) {
  return CurrentMessageBoxPresenter()->Show(text, caption, style);
}
