// Every template builds into a window with every control in place: id,
// kind, text, style and the pixel rectangle of its dialog units.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/WidgetText.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "resources/ProgramResources.h"

namespace {

bool IsKind(QWidget* widget, ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      return qobject_cast<QPushButton*>(widget) != nullptr;
    case ControlKind::CheckBox:
    case ControlKind::AutoCheckBox:
      return qobject_cast<QCheckBox*>(widget) != nullptr;
    case ControlKind::Edit:
      return qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr;
    case ControlKind::Static:
    case ControlKind::Bitmap:
    case ControlKind::Icon:
    case ControlKind::BlackRect:
      return qobject_cast<QLabel*>(widget) != nullptr;
    case ControlKind::GroupBox:
      return qobject_cast<QGroupBox*>(widget) != nullptr;
    case ControlKind::DropDownList:
      return qobject_cast<QComboBox*>(widget) != nullptr;
    case ControlKind::ListBox:
      return qobject_cast<QListWidget*>(widget) != nullptr;
    case ControlKind::ListView:
      return qobject_cast<QTableWidget*>(widget) != nullptr;
    case ControlKind::Slider:
      return qobject_cast<QSlider*>(widget) != nullptr;
    case ControlKind::UpDown:
      return qobject_cast<UpDownControl*>(widget) != nullptr;
    case ControlKind::EtchedVertical:
    case ControlKind::EtchedHorizontal:
      return qobject_cast<QFrame*>(widget) != nullptr;
  }
  return false;
}

bool ShowsText(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::AutoCheckBox:
    case ControlKind::Static:
    case ControlKind::GroupBox:
    case ControlKind::Edit:
      return true;
    default:
      return false;
  }
}

// origin: where the face starts inside the window, past a client edge.
void ExpectPlaced(QWidget* widget, const ControlTemplate& control, const DialogUnits& units, QPoint origin,
                  const char* where) {
  const QRect expected = units.ToPixels(control.rect).translated(origin);
  const QRect actual = widget->geometry();
  switch (control.kind) {
    case ControlKind::Bitmap:
    case ControlKind::Icon:
      // Image statics take their picture's size at the template's place.
      EXPECT_EQ(actual.topLeft(), expected.topLeft()) << where;
      EXPECT_FALSE(actual.isEmpty()) << where;
      return;
    case ControlKind::DropDownList:
      // The template's height is the dropped list's; the box is one line.
      EXPECT_EQ(actual.topLeft(), expected.topLeft()) << where;
      EXPECT_EQ(actual.width(), expected.width()) << where;
      EXPECT_LE(actual.height(), expected.height()) << where;
      return;
    case ControlKind::Static:
    case ControlKind::CheckBox:
    case ControlKind::AutoCheckBox:
      // The box is the template's; its text fits inside, whole, in the
      // dialog font or a cut of it at most a tenth narrower.
      if (!control.text.empty() && control.text.find('\n') == std::string::npos && control.rect.cy < 16) {
        const QString text = QString::fromStdString(control.text);
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* box = qobject_cast<QCheckBox*>(widget);
        EXPECT_EQ(label ? label->text() : box ? box->text() : QString(), text) << where << ": not elided";
        const int needed = widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
        const int room = box ? actual.width() - (box->sizeHint().width() - needed) : actual.width() - 1;
        EXPECT_LE(needed, room) << where;
        EXPECT_GE(widget->font().stretch() * 10, widget->window()->font().stretch() * 9) << where;
      }
      break;
    default:
      break;
  }
  EXPECT_EQ(actual, expected) << where;
}

TEST(TemplateBuild, EveryTemplateBuildsEveryControlInPlace) {
  InstallProgramResources();
  TestPresenters presenters;
  const std::vector<int> ids = DialogTemplateIds();
  EXPECT_EQ(ids, (std::vector<int>{100, 102, 132, 133, 136, 137, 161, 162}));
  for (int id : ids) {
    CDialog dialog(static_cast<UINT>(id), presenters.Get());
    const DialogTemplate& t = dialog.Template();
    ASSERT_EQ(t.id, id);
    dialog.Create(nullptr, false);
    const DialogUnits& units = dialog.Units();
    EXPECT_EQ(dialog.Window()->windowTitle().toStdString(), t.caption) << id;
    // A client edge adds two pixels around the face, as on Windows.
    const int edge = (t.style & dlg::ClientEdge) != 0 ? 2 : 0;
    EXPECT_EQ(dialog.Window()->size(), QSize(units.ToPixelsX(t.cx) + 2 * edge, units.ToPixelsY(t.cy) + 2 * edge))
        << id;
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
      const ControlTemplate& control = t.controls[i];
      const std::string where = "template " + std::to_string(id) + " control #" + std::to_string(i) + " id " +
                                std::to_string(control.id) + " \"" + control.text + "\"";
      QWidget* widget = dialog.ControlWidget(i);
      ASSERT_NE(widget, nullptr) << where;
      EXPECT_EQ(widget->parentWidget(), dialog.Window()) << where;
      EXPECT_EQ(ControlIdOf(widget), control.id) << where;
      EXPECT_TRUE(IsKind(widget, control.kind)) << where;
      if (ShowsText(control.kind)) {
        EXPECT_EQ(GetWidgetText(widget), control.text) << where;
      }
      EXPECT_EQ(widget->isEnabled(), (control.style & ctl::Disabled) == 0) << where;
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        EXPECT_EQ(button->isDefault(), control.kind == ControlKind::DefPushButton) << where;
      }
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        EXPECT_EQ(edit->echoMode() == QLineEdit::Password, (control.style & ctl::Password) != 0) << where;
      }
      if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        EXPECT_EQ(edit->isReadOnly(), (control.style & ctl::ReadOnly) != 0) << where;
      }
      if (control.id != IDC_STATIC) {
        ASSERT_NE(dialog.GetDlgItem(control.id), nullptr) << where;
      }
      ExpectPlaced(widget, control, units, QPoint(edge, edge), where.c_str());
    }
  }
}

TEST(TemplateBuild, ImagesOfTheTemplatesComeFromTheResources) {
  InstallProgramResources();
  TestPresenters presenters;
  CDialog about(100, presenters.Get());
  about.Create(nullptr, false);
  auto* icon = qobject_cast<QLabel*>(about.ControlWidget(0));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
  CDialog quotas(133, presenters.Get());
  quotas.Create(nullptr, false);
  auto* red = qobject_cast<QLabel*>(quotas.ControlWidget(4));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->pixmap().size(), QSize(31, 2));
  EXPECT_EQ(red->pixmap().toImage().pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(TemplateBuild, AutoBuddyOfTheMonthControlIsTheMonthField) {
  InstallProgramResources();
  TestPresenters presenters;
  CDialog quotas(133, presenters.Get());
  quotas.Create(nullptr, false);
  auto* upDown = qobject_cast<UpDownControl*>(quotas.GetDlgItem(1029)->GetSafeWidget());
  ASSERT_NE(upDown, nullptr);
  EXPECT_EQ(upDown->Buddy(), quotas.GetDlgItem(1037)->GetSafeWidget());
}

}  // namespace
