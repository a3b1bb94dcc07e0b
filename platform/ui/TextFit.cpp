#include "platform/ui/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

namespace {

constexpr const char* kKeepsInBox = "orvKeepsTextInBox";
constexpr const char* kWholeText = "orvWholeText";
// The narrowest cut, in thousandths of the dialog font's width.
constexpr int kNarrowestPerMille = 900;

int StretchOf(const QFont& font) {
  const int stretch = font.stretch();
  return stretch == QFont::AnyStretch ? 100 : stretch;
}

int TextWidth(const QFontMetrics& metrics, const QString& text) {
  return metrics.size(Qt::TextShowMnemonic, text).width();
}

// What the text may take of the control's width.
int Room(const QWidget* control, const QString& text) {
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    // The box and its spacing come before the text.
    const int besideText = box->sizeHint().width() - TextWidth(box->fontMetrics(), text);
    return box->width() - besideText;
  }
  return control->contentsRect().width() - 1;  // the last pixel of a glyph may overhang
}

void Show(QWidget* control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  }
}

QString Shown(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return QString();
}

void Fit(QWidget* control, const QString& text) {
  control->setProperty(kWholeText, QVariant());
  control->setToolTip(QString());
  control->setFont(QFont());  // the dialog's own, as inherited
  Show(control, text);        // a check box's room is measured with its text
  const int room = Room(control, text);
  QFont font = control->font();
  const int full = StretchOf(font);
  for (int stretch = full; stretch * 1000 >= full * kNarrowestPerMille; --stretch) {
    font.setStretch(stretch);
    if (TextWidth(QFontMetrics(font), text) <= room) {
      if (stretch != full) control->setFont(font);
      return;
    }
  }
  control->setFont(font);
  control->setProperty(kWholeText, text);
  control->setToolTip(text);
  Show(control, QFontMetrics(font).elidedText(text, Qt::ElideRight, room, Qt::TextShowMnemonic));
}

}  // namespace

void KeepTextInBox(QWidget* control) {
  control->setProperty(kKeepsInBox, true);
  Fit(control, Shown(control));
}

bool SetTextInBox(QWidget* control, const QString& text) {
  if (control == nullptr || !control->property(kKeepsInBox).toBool()) return false;
  Fit(control, text);
  return true;
}

std::optional<QString> WholeTextOf(const QWidget* control) {
  const QVariant value = control->property(kWholeText);
  if (!value.isValid()) return std::nullopt;
  return value.toString();
}
