#pragma once
// What the session code needs of the main window: the texts of the
// "show AOL" button and tray item, the banner's place on the screen, the
// pointer, and iconifying the window. The main window implements it.

#include <string>

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // Right and bottom edges are outside, as the platform's rectangles have them.
  bool Contains(ScreenPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

enum class PointerShape { kArrow, kHand };

class MainWindowSurface {
 public:
  virtual ~MainWindowSurface() = default;
  // Button 1005.
  virtual void SetShowAolButtonText(const std::string& text) = 0;
  // Tray menu item 3501, as a plain enabled item.
  virtual void SetShowAolMenuText(const std::string& text) = 0;
  virtual ScreenRect BannerScreenRect() = 0;
  virtual ScreenPoint PointerPosition() = 0;
  virtual void SetPointer(PointerShape shape) = 0;
  // Iconifies the main window, which then hides into the notification area.
  virtual void Iconify() = 0;
};
