#include "controls/TickerBanner.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "controls/SurfaceWidget.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/ServerStrip.h"
#include "platform/ui/UiThread.h"

namespace {

// Room on either side of a copy of the text for what its glyphs draw past
// their advance (a slanted or overhanging stroke, the relief's pixel).
constexpr int kBandMargin = 8;
// The widest band kept: a few MiB at the banner's height.
constexpr int kLongestBand = 32768;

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
    strip_ = OpenServerStrip(widget, widget->contentsRect());
    DrawTextBand();
  }
  widget->update();
}

void CTickerBanner::SetText(const std::string& text) {
  text_ = text;
  scrollOffset_ = 0;
  DrawTextBand();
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

void CTickerBanner::DrawCopies(QImage& image, int firstX) const {
  const QString text = QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
  QPainter painter(&image);
  painter.fillRect(image.rect(), PanelColour());
  painter.setFont(font_);
  // Text positions name the top of the character cell, as TextOut's do.
  const int ascent = QFontMetrics(font_).ascent();
  for (const int x : {firstX, firstX + textWidth_}) {
    painter.setPen(ReliefColour());
    painter.drawText(x + 1, 3 + ascent, text);
    painter.setPen(LetterColour());
    painter.drawText(x, 2 + ascent, text);
  }
}

void CTickerBanner::DrawTextBand() {
  band_ = QImage();
  textWidth_ = 0;
  if (surface_.isNull()) {
    return;
  }
  textWidth_ = TextWidth();
  // What any offset shows: the copies at o and o + w, and the panel after
  // them up to the right edge, for o from 0 down to -(w + 1). A text too
  // long for one image is drawn anew at each tick instead.
  const int shown = std::max(2 * textWidth_, textWidth_ + 1 + surface_.width());
  if (shown > kLongestBand) {
    if (strip_) strip_->Hide();
    return;
  }
  band_ = QImage(shown + 2 * kBandMargin, surface_.height(), QImage::Format_RGB32);
  DrawCopies(band_, kBandMargin);
  if (strip_) strip_->Load(band_);
}

int CTickerBanner::Draw() {
  if (surface_.isNull()) {
    return 0;
  }
  if (band_.isNull()) {
    DrawCopies(surface_, scrollOffset_);
  } else {
    // Row by row from the band: no painter to set up fifty times a second.
    const int from = kBandMargin - scrollOffset_;
    const auto rowBytes = static_cast<std::size_t>(surface_.width()) * sizeof(QRgb);
    for (int y = 0; y < surface_.height(); ++y) {
      std::memcpy(surface_.scanLine(y), reinterpret_cast<const QRgb*>(band_.constScanLine(y)) + from, rowBytes);
    }
    // On X the server copies the same columns from its own band: a repaint
    // through Qt waits for the server at every frame.
    if (strip_ && strip_->Show(from)) {
      return textWidth_;
    }
  }
  static_cast<SurfaceWidget*>(GetSafeWidget())->UpdateSurface();
  return textWidth_;
}
