#include "controls/TickerBanner.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/SurfaceWidget.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/UiThread.h"

namespace {

QFont BannerFont() {
  QFont font(ResolveFamily("Arial"));
  font.setPixelSize(12);
  font.setWeight(QFont::DemiBold);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

CTickerBanner::CTickerBanner() = default;

CTickerBanner::~CTickerBanner() = default;

BOOL CTickerBanner::Create(uint32_t style, const QRect& rect, CWnd* parent, UINT id) {
  QWidget* parentWidget = parent ? parent->GetSafeWidget() : nullptr;
  AttachOwned(CreateSurfaceWidget(parentWidget, rect, style, ControlEdge::Static, surface_, static_cast<int>(id)));
  timer_ = std::make_unique<QTimer>();
  QObject::connect(timer_.get(), &QTimer::timeout, GetSafeWidget(), [this] { OnTimer(kTimerId); });
  timer_->start(kTimerPeriodMs);
  return 1;
}

void CTickerBanner::ResetSurface() {
  auto* widget = static_cast<SurfaceWidget*>(GetSafeWidget());
  if (widget == nullptr) {
    return;
  }
  if (surface_.isNull()) {
    font_ = BannerFont();
    surface_ = QImage(widget->ClientSize(), QImage::Format_RGB32);
    surface_.fill(PanelColour());
  }
  widget->update();
}

void CTickerBanner::SetText(const std::string& text) {
  text_ = text;
  scrollOffset_ = 0;
  Draw();
}

void CTickerBanner::PostText(const std::string& text) {
  PostToUiThread(AliveToken(), [this, text] { SetText(text); });
}

void CTickerBanner::OnTimer(UINT_PTR id) {
  if (id != kTimerId) {
    return;
  }
  --scrollOffset_;
  const int width = Draw();
  if (width < -scrollOffset_) {
    scrollOffset_ = 0;
  }
}

int CTickerBanner::TextWidth() const {
  return QFontMetrics(font_).horizontalAdvance(QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size())));
}

int CTickerBanner::Draw() {
  if (surface_.isNull()) {
    return 0;
  }
  const QString text = QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
  QPainter painter(&surface_);
  painter.fillRect(surface_.rect(), PanelColour());
  painter.setFont(font_);
  const QFontMetrics metrics(font_);
  const int width = metrics.horizontalAdvance(text);
  // Text positions name the top of the character cell, as TextOut's do.
  const int ascent = metrics.ascent();
  const int o = scrollOffset_;
  painter.setPen(ReliefColour());
  painter.drawText(o + 1, 3 + ascent, text);
  painter.setPen(LetterColour());
  painter.drawText(o, 2 + ascent, text);
  painter.setPen(ReliefColour());
  painter.drawText(o + width + 1, 3 + ascent, text);
  painter.setPen(LetterColour());
  painter.drawText(o + width, 2 + ascent, text);
  painter.end();
  Invalidate();
  return width;
}
