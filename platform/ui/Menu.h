#pragma once
// CMenu: a pop-up menu as data (commands, texts, separators, greyed items),
// shown with TrackPopupMenu. Texts are UTF-8; "&" marks the mnemonic.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/WinDefs.h"

class CWnd;

struct MenuItem {
  UINT id = 0;
  std::string text;
  bool separator = false;
  bool grayed = false;
};

class CMenu {
 public:
  bool CreatePopupMenu();
  bool AppendMenu(UINT flags, UINT_PTR id = 0, const std::string& text = {});
  // By position with MF_BYPOSITION, else by command.
  bool RemoveMenu(UINT item, UINT flags);
  // MF_GRAYED or MF_ENABLED; returns the item's previous state, or -1 when absent.
  int EnableMenuItem(UINT item, UINT flags);
  int GetMenuItemCount() const { return static_cast<int>(items_.size()); }
  // The command at a position; 0 for a separator, -1 past the end.
  UINT GetMenuItemID(int position) const;
  std::string GetMenuString(UINT item, UINT flags) const;
  const std::vector<MenuItem>& Items() const { return items_; }

  // Shows the menu at a screen point and waits for the choice. With
  // TPM_RETURNCMD it returns the command chosen (0 for none); otherwise it
  // posts it to owner as WM_COMMAND and returns whether one was chosen.
  UINT TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) const;

  // Called after every change; the window menu uses it to follow its Close item.
  void OnChange(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  // The index of an item named as the flags say, or -1.
  int Find(UINT item, UINT flags) const;
  void Changed() const;

  std::vector<MenuItem> items_;
  std::function<void()> changed_;
};
