#include "resources/Images.h"

#include "resources/ResourceIds.h"

// The XPM files are C arrays; each is included once, here.
namespace {
#include "resources/images/bitmap-103.xpm"
#include "resources/images/bitmap-104.xpm"
#include "resources/images/bitmap-105.xpm"
#include "resources/images/bitmap-135.xpm"
#include "resources/images/glyph-140.xpm"
#include "resources/images/glyph-141.xpm"
#include "resources/images/glyph-142.xpm"
#include "resources/images/glyph-143.xpm"
#include "resources/images/glyph-144.xpm"
#include "resources/images/glyph-145.xpm"
#include "resources/images/glyph-146.xpm"
#include "resources/images/glyph-147.xpm"
#include "resources/images/glyph-148.xpm"
#include "resources/images/glyph-149.xpm"
#include "resources/images/glyph-150.xpm"
#include "resources/images/glyph-151.xpm"
#include "resources/images/glyph-152.xpm"
#include "resources/images/glyph-153.xpm"
#include "resources/images/glyph-154.xpm"
#include "resources/images/glyph-156.xpm"
#include "resources/images/icon-128.xpm"
#include "resources/images/icon-159.xpm"
#include "resources/images/logo-157.xpm"

QImage FromXpm(const char* const xpm[]) { return QImage(xpm).convertToFormat(QImage::Format_RGB32); }

}  // namespace

QImage LoadBitmapResource(int id) {
  switch (id) {
    case IDB_LEGEND_RED: return FromXpm(bitmap_103_xpm);
    case IDB_LEGEND_GREEN: return FromXpm(bitmap_104_xpm);
    case IDB_LEGEND_BLUE: return FromXpm(bitmap_105_xpm);
    case IDB_LEGEND_MAGENTA: return FromXpm(bitmap_135_xpm);
    case 140: return FromXpm(glyph_140_xpm);
    case 141: return FromXpm(glyph_141_xpm);
    case 142: return FromXpm(glyph_142_xpm);
    case 143: return FromXpm(glyph_143_xpm);
    case 144: return FromXpm(glyph_144_xpm);
    case 145: return FromXpm(glyph_145_xpm);
    case 146: return FromXpm(glyph_146_xpm);
    case 147: return FromXpm(glyph_147_xpm);
    case 148: return FromXpm(glyph_148_xpm);
    case IDB_DIGIT_0: return FromXpm(glyph_149_xpm);
    case IDB_UNIT_KO_PER_S: return FromXpm(glyph_150_xpm);
    case IDB_BLANK: return FromXpm(glyph_151_xpm);
    case IDB_UNIT_KO: return FromXpm(glyph_152_xpm);
    case IDB_PERCENT: return FromXpm(glyph_153_xpm);
    case IDB_DASH: return FromXpm(glyph_154_xpm);
    case IDB_POINT: return FromXpm(glyph_156_xpm);
    case IDB_LOGO: return FromXpm(logo_157_xpm);
    default: return {};
  }
}

QImage LoadIconImage(int id) {
  switch (id) {
    case IDI_MAIN: return QImage(icon_128_xpm);
    case IDI_MAKERS: return QImage(icon_159_xpm);
    default: return {};
  }
}

QIcon LoadIconResource(int id) {
  const QImage image = LoadIconImage(id);
  if (image.isNull()) return {};
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(image));
  icon.addPixmap(QPixmap::fromImage(image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  return icon;
}
