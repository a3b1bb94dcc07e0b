#include "quota/QuotaChartImage.h"

#include <QPainter>

#include "quota/QuotaChartPainter.h"

QImage RenderQuotaChart(const QuotaChartRequest& request) {
  QImage image(request.width, request.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintQuotaChart(painter, LayOutQuotaChart(request));
  return image;
}

bool RenderQuotaChartPng(const QuotaChartRequest& request, const std::string& path) {
  if (request.width <= 0 || request.height <= 0) return false;
  return RenderQuotaChart(request).save(QString::fromStdString(path), "PNG");
}
