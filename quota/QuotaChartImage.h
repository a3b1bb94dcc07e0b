#pragma once
// The quota chart of one month drawn off screen, by the code that draws it
// in the quota window: into an image, or into a PNG file (the report of the
// month). Needs the application's QGuiApplication, for the fonts.

#include <QImage>
#include <string>

#include "quota/QuotaChartLayout.h"

// The chart of request.width by request.height pixels, on white.
QImage RenderQuotaChart(const QuotaChartRequest& request);
// The same, written to a PNG file; false when it cannot be written.
bool RenderQuotaChartPng(const QuotaChartRequest& request, const std::string& path);
