#include "platform/ui/ControlFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/WindowsLook.h"

#include "platform/ui/ReportListView.h"
#include "platform/ui/ResourceSource.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/WidgetText.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/Wnd.h"

namespace {

bool Has(const ControlTemplate& control, uint32_t flag) { return (control.style & flag) != 0; }

bool IsOneLineLabel(const ControlTemplate& control) {
  return control.kind == ControlKind::Static && !control.text.empty() &&
         control.text.find('\n') == std::string::npos && control.rect.cy < 16 &&
         (control.style & (ctl::Border | ctl::Sunken | ctl::Notify)) == 0;
}

QWidget* MakeButton(const ControlTemplate& control, QWidget* parent, ControlEvents& events) {
  auto* button = new QPushButton(parent);
  // The dialog moves the default look with the focus (DialogWindow); Qt's
  // own would make a button default where the template has none.
  button->setAutoDefault(false);
  button->setDefault(control.kind == ControlKind::DefPushButton);
  const int id = control.id;
  QObject::connect(button, &QPushButton::clicked, button, [&events, id] { events.ControlCommand(id, BN_CLICKED); });
  return button;
}

QWidget* MakeCheckBox(const ControlTemplate& control, QWidget* parent, ControlEvents& events) {
  auto* box = new CheckBoxWidget(parent, control.kind == ControlKind::AutoCheckBox);
  const int id = control.id;
  QObject::connect(box, &QCheckBox::clicked, box, [&events, id] { events.ControlCommand(id, BN_CLICKED); });
  return box;
}

QWidget* MakeEdit(const ControlTemplate& control, QWidget* parent, ControlEvents& events) {
  const int id = control.id;
  QFrame* frame = nullptr;
  if (Has(control, ctl::MultiLine)) {
    auto* edit = new QPlainTextEdit(parent);
    SetEditReadOnly(edit, Has(control, ctl::ReadOnly));
    edit->setVerticalScrollBarPolicy(Has(control, ctl::VScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(Has(control, ctl::AutoHScroll) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setTabChangesFocus(true);
    // Without want-return the Enter key belongs to the dialog's default button.
    edit->setProperty("orvWantReturn", Has(control, ctl::WantReturn));
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [&events, id] { events.ControlCommand(id, EN_CHANGE); });
    frame = edit;
  } else {
    auto* edit = new QLineEdit(parent);
    SetEditReadOnly(edit, Has(control, ctl::ReadOnly));
    if (Has(control, ctl::Password)) {
      edit->setEchoMode(QLineEdit::Password);
    }
    edit->setFrame(Has(control, ctl::Border));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&events, id] { events.ControlCommand(id, EN_CHANGE); });
    return edit;
  }
  if (!Has(control, ctl::Border)) {
    frame->setFrameShape(QFrame::NoFrame);
  }
  return frame;
}

void ApplyStaticFrame(QFrame* frame, const ControlTemplate& control) {
  if (Has(control, ctl::Sunken)) {
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
  } else if (Has(control, ctl::Border)) {
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
  }
}

QWidget* MakeStatic(const ControlTemplate& control, QWidget* parent, ControlEvents& events) {
  QLabel* label = nullptr;
  if (Has(control, ctl::Notify)) {
    const int id = control.id;
    label = new NotifyLabel(parent, [&events, id] { events.ControlCommand(id, STN_CLICKED); });
  } else {
    label = new QLabel(parent);
  }
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(!IsOneLineLabel(control));
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (Has(control, ctl::Centre)) {
    horizontal = Qt::AlignHCenter;
  } else if (Has(control, ctl::Right)) {
    horizontal = Qt::AlignRight;
  }
  label->setAlignment(horizontal | Qt::AlignTop);
  ApplyStaticFrame(label, control);
  return label;
}

QWidget* MakeImage(const ControlTemplate& control, QWidget* parent, const DialogUnits& units) {
  auto* label = new QLabel(parent);
  QPixmap picture;
  if (control.kind == ControlKind::Bitmap) {
    picture = QPixmap::fromImage(CurrentResources().Bitmap(control.imageId));
  } else {
    picture = CurrentResources().Icon(control.imageId).pixmap(32, 32);
  }
  label->setPixmap(picture);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Image statics take the size of their picture, not of the template.
  const QRect place = units.ToPixels(control.rect);
  label->setGeometry(QRect(place.topLeft(), picture.isNull() ? place.size() : picture.size()));
  return label;
}

QWidget* MakeSlider(const ControlTemplate& control, QWidget* parent, ControlEvents& events) {
  auto* slider = new TrackBar(parent);
  if (Has(control, ctl::AutoTicks)) {
    slider->setTickPosition(Has(control, ctl::TicksTop) ? QSlider::TicksAbove : QSlider::TicksBelow);
    slider->setTickInterval(1);
  }
  QObject::connect(slider, &TrackBar::Scrolled, slider,
                   [&events, slider](unsigned code, int position) { events.ControlScroll(slider, code, position); });
  return slider;
}

QWidget* MakeListView(const ControlTemplate& control, QWidget* parent, ControlEvents& events) {
  auto* view = new ReportListView(parent);
  // Tab leaves the list for the next control, as it does on Windows.
  view->setTabKeyNavigation(false);
  view->setSelectionMode(Has(control, ctl::SingleSelection) ? QAbstractItemView::SingleSelection
                                                             : QAbstractItemView::ExtendedSelection);
  if (!Has(control, ctl::Border)) {
    view->setFrameShape(QFrame::NoFrame);
  }
  const int id = control.id;
  QObject::connect(view, &ReportListView::Clicked, view,
                   [&events, id](int row, int column) { events.ControlNotify(id, NM_CLICK, row, column); });
  return view;
}

QWidget* MakeListBox(const ControlTemplate& control, QWidget* parent, ControlEvents& events) {
  auto* list = new ListBoxWidget(parent);
  list->setVerticalScrollBarPolicy(Has(control, ctl::VScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  if (!Has(control, ctl::Border)) {
    list->setFrameShape(QFrame::NoFrame);
  }
  if (Has(control, ctl::Notify)) {
    const int id = control.id;
    // The user's changes of the selection; the program's own are made quietly.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [&events, id] { events.ControlCommand(id, LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [&events, id] { events.ControlCommand(id, LBN_DBLCLK); });
  }
  return list;
}

QWidget* MakeDropDownList(const ControlTemplate& control, QWidget* parent, const DialogUnits& units,
                          ControlEvents& events) {
  auto* combo = new QComboBox(parent);
  // The template's height is that of the dropped list; the box itself is one line.
  const int rowHeight = combo->fontMetrics().height() + 2;
  combo->setMaxVisibleItems(std::max(1, units.ToPixelsY(control.rect.cy) / rowHeight - 1));
  const int id = control.id;
  QObject::connect(combo, &QComboBox::activated, combo, [&events, id] {
    events.ControlCommand(id, CBN_SELENDOK);
    events.ControlCommand(id, CBN_SELCHANGE);
  });
  return combo;
}

QWidget* MakeEtchedLine(const ControlTemplate& control, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(control.kind == ControlKind::EtchedVertical ? QFrame::VLine : QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QWidget* MakeBlackRect(const ControlTemplate& control, QWidget* parent) {
  auto* rect = new QLabel(parent);
  rect->setAutoFillBackground(true);
  QPalette palette = rect->palette();
  palette.setColor(QPalette::Window, Qt::black);
  rect->setPalette(palette);
  ApplyStaticFrame(rect, control);
  return rect;
}

QWidget* MakeWidget(const ControlTemplate& control, QWidget* parent, const DialogUnits& units,
                    ControlEvents& events, QWidget* previous) {
  switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      return MakeButton(control, parent, events);
    case ControlKind::CheckBox:
    case ControlKind::AutoCheckBox:
      return MakeCheckBox(control, parent, events);
    case ControlKind::Edit:
      return MakeEdit(control, parent, events);
    case ControlKind::Static:
      return MakeStatic(control, parent, events);
    case ControlKind::GroupBox:
      return new QGroupBox(parent);
    case ControlKind::DropDownList:
      return MakeDropDownList(control, parent, units, events);
    case ControlKind::ListBox:
      return MakeListBox(control, parent, events);
    case ControlKind::ListView:
      return MakeListView(control, parent, events);
    case ControlKind::Slider:
      return MakeSlider(control, parent, events);
    case ControlKind::UpDown: {
      auto* upDown = new UpDownControl(parent);
      if (Has(control, ctl::AutoBuddy)) {
        upDown->SetBuddy(qobject_cast<QLineEdit*>(previous), Has(control, ctl::SetBuddyInt),
                         Has(control, ctl::ArrowKeys));
      }
      return upDown;
    }
    case ControlKind::Bitmap:
    case ControlKind::Icon:
      return MakeImage(control, parent, units);
    case ControlKind::EtchedVertical:
    case ControlKind::EtchedHorizontal:
      return MakeEtchedLine(control, parent);
    case ControlKind::BlackRect:
      return MakeBlackRect(control, parent);
  }
  return new QWidget(parent);
}

}  // namespace

bool IsDecoration(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::GroupBox:
    case ControlKind::Bitmap:
    case ControlKind::EtchedVertical:
    case ControlKind::EtchedHorizontal:
      return true;
    case ControlKind::Static:
      return control.text.empty() && (control.style & (ctl::Sunken | ctl::Border)) != 0 &&
             (control.style & ctl::Notify) == 0;
    default:
      return false;
  }
}

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent, const DialogUnits& units,
                       ControlEvents& events, QWidget* previous) {
  QWidget* widget = MakeWidget(control, parent, units, events, previous);
  SetControlId(widget, control.id);
  widget->setObjectName(QStringLiteral("control%1").arg(control.id));
  if (control.kind != ControlKind::Bitmap && control.kind != ControlKind::Icon) {
    widget->setGeometry(units.ToPixels(control.rect));
  }
  if (control.kind != ControlKind::Bitmap && control.kind != ControlKind::Icon &&
      control.kind != ControlKind::BlackRect) {
    // A control's first text is no change the dialog hears of.
    const QSignalBlocker quiet(widget);
    SetWidgetText(widget, control.text);
  }
  widget->setEnabled(!Has(control, ctl::Disabled));
  // The text stays in the template's box (TextFit.h): a label's or a check
  // box's own text, on one line.
  if (IsOneLineLabel(control) || (qobject_cast<QCheckBox*>(widget) != nullptr && !control.text.empty())) {
    KeepTextInBox(widget);
  }
  if (control.kind == ControlKind::DropDownList) {
    // A combo box shows one line whatever the template's height.
    widget->resize(widget->width(), std::min(widget->height(), widget->sizeHint().height()));
  }
  // Tab visits the tab stops only; the other controls that take the focus
  // take it when clicked.
  if (Has(control, ctl::TabStop)) {
    widget->setFocusPolicy(Qt::StrongFocus);
  } else if (widget->focusPolicy() != Qt::NoFocus) {
    widget->setFocusPolicy(Qt::ClickFocus);
  }
  widget->setVisible(!Has(control, ctl::Hidden));
  return widget;
}
