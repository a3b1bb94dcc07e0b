#include "platform/ui/MessageBox.h"

int AfxMessageBox(MessageBoxPresenter& presenter, const std::string& text, UINT style, UINT /*helpContext*/) {
  return presenter.Show(text, "Orvandile", style);
}

int MessageBoxA(MessageBoxPresenter& presenter, const std::string& text, const std::string& caption,
                UINT style) {
  return presenter.Show(text, caption, style);
}
