#include "platform/ui/Menu.h"

#include <QMenu>
#include <QPointer>

#include "platform/ui/ModalRuns.h"
#include "platform/ui/WidgetText.h"
#include "platform/ui/Wnd.h"

bool CMenu::CreatePopupMenu() {
  items_.clear();
  Changed();
  return true;
}

bool CMenu::AppendMenu(UINT flags, UINT_PTR id, const std::string& text) {
  MenuItem item;
  item.separator = (flags & MF_SEPARATOR) != 0;
  item.id = item.separator ? 0 : static_cast<UINT>(id);
  item.text = item.separator ? std::string() : text;
  item.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  items_.push_back(item);
  Changed();
  return true;
}

int CMenu::Find(UINT item, UINT flags) const {
  if ((flags & MF_BYPOSITION) != 0) {
    return item < items_.size() ? static_cast<int>(item) : -1;
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].separator && items_[i].id == item) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool CMenu::RemoveMenu(UINT item, UINT flags) {
  const int at = Find(item, flags);
  if (at < 0) {
    return false;
  }
  items_.erase(items_.begin() + at);
  Changed();
  return true;
}

int CMenu::EnableMenuItem(UINT item, UINT flags) {
  const int at = Find(item, flags);
  if (at < 0) {
    return -1;
  }
  const int previous = items_[static_cast<std::size_t>(at)].grayed ? static_cast<int>(MF_GRAYED) : 0;
  items_[static_cast<std::size_t>(at)].grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  Changed();
  return previous;
}

UINT CMenu::GetMenuItemID(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) {
    return static_cast<UINT>(-1);
  }
  return items_[static_cast<std::size_t>(position)].id;
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const {
  const int at = Find(item, flags);
  return at < 0 ? std::string() : items_[static_cast<std::size_t>(at)].text;
}

UINT CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) const {
  QMenu menu(owner ? owner->GetSafeWidget() : nullptr);
  for (const MenuItem& item : items_) {
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    // A tab sets the accelerator's text apart, as in "&Fermeture\tAlt+F4".
    QAction* action = menu.addAction(ToQt(item.text));
    action->setEnabled(!item.grayed);
    action->setData(item.id);
  }
  // The quit of the application closes a menu that is open, as any modal run.
  QPointer<QMenu> open(&menu);
  ModalRun run(nullptr, [open] {
    if (open) {
      open->close();
    }
  });
  const QAction* chosen = menu.exec(QPoint(x, y));
  const UINT id = chosen ? chosen->data().toUInt() : 0;
  if ((flags & TPM_RETURNCMD) != 0) {
    return id;
  }
  if (id != 0 && owner != nullptr) {
    owner->PostMessage(WM_COMMAND, id, 0);
  }
  return id != 0 ? 1 : 0;
}

void CMenu::Changed() const {
  if (changed_) {
    changed_();
  }
}
