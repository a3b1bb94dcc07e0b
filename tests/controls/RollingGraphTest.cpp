// Pixel tests of the rolling graph: bar heights, clamping and the scroll.

#include "controls/RollingGraph.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The graph's edges take three pixels on each side; these rectangles give a
// client area of 100 x 40.
std::unique_ptr<CRollingGraph> MakeGraph(uint32_t maximum = 100) {
  auto graph = std::make_unique<CRollingGraph>();
  graph->Create(WS_CHILD | WS_VISIBLE, QRect(0, 0, 106, 46), nullptr, 100);
  graph->SetRange(0, maximum);
  return graph;
}

QColor Background(int y) { return CRollingGraph::IsHatchRow(y) ? CRollingGraph::HatchColour() : QColor(Qt::black); }

// The colours of one column from top to bottom.
std::vector<QColor> Column(const QImage& image, int x) {
  std::vector<QColor> colours;
  for (int y = 0; y < image.height(); ++y) {
    colours.push_back(image.pixelColor(x, y));
  }
  return colours;
}

TEST(RollingGraph, ValueOverSecondValueAtTheRightEdge) {
  auto graph = MakeGraph();
  ASSERT_EQ(graph->Surface().size(), QSize(100, 40));
  graph->AddSample(50, 80);
  const QImage& image = graph->Surface();
  for (int x : {96, 97}) {
    for (int y = 0; y < 40; ++y) {
      QColor expected = Background(y);
      if (y >= 20) {
        expected = CRollingGraph::ValueColour();
      } else if (y >= 8) {
        expected = CRollingGraph::SecondValueColour();
      }
      EXPECT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
    }
  }
  for (int x : {98, 99, 95}) {
    for (int y = 0; y < 40; ++y) {
      EXPECT_EQ(image.pixelColor(x, y), Background(y)) << x << "," << y;
    }
  }
}

TEST(RollingGraph, ValueAboveTheMaximumIsDrawnFullAndReturnedClamped) {
  auto graph = MakeGraph();
  EXPECT_EQ(graph->AddSample(150, 0), 0u);
  EXPECT_EQ(graph->AddSample(10, 0), 100u);
  // The first bar, now four pixels to the left, is green from top to bottom.
  EXPECT_EQ(Column(graph->Surface(), 92), std::vector<QColor>(40, CRollingGraph::ValueColour()));
}

TEST(RollingGraph, SecondValueIsNotClampedAndIsCutAtTheTop) {
  auto graph = MakeGraph();
  graph->AddSample(0, 500);
  // A value at the minimum draws no green; the tall red bar fills the column.
  EXPECT_EQ(Column(graph->Surface(), 96), std::vector<QColor>(40, CRollingGraph::SecondValueColour()));
  graph->AddSample(0, 0);
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(graph->Surface().pixelColor(96, y), Background(y));
  }
}

TEST(RollingGraph, EachSampleMovesThePictureFourPixelsLeft) {
  auto graph = MakeGraph();
  graph->AddSample(25, 50);
  graph->AddSample(75, 10);
  const QImage before = graph->Surface();
  graph->AddSample(100, 100);
  const QImage& after = graph->Surface();
  EXPECT_EQ(after.copy(0, 0, 96, 40), before.copy(4, 0, 96, 40));
  EXPECT_EQ(Column(after, 96), std::vector<QColor>(40, CRollingGraph::ValueColour()));
  // After w / 4 samples nothing of the first picture is left.
  for (int i = 0; i < 25; ++i) {
    graph->AddSample(40, 0);
  }
  for (int x = 0; x < 100; x += 4) {
    EXPECT_EQ(graph->Surface().pixelColor(x, 39), CRollingGraph::ValueColour()) << x;
    EXPECT_EQ(graph->Surface().pixelColor(x, 0), Background(0)) << x;
  }
}

TEST(RollingGraph, WithoutASurfaceSamplesAreOnlyStored) {
  CRollingGraph graph;
  EXPECT_EQ(graph.AddSample(150, 3), 0u);
  EXPECT_EQ(graph.AddSample(1, 3), 100u);
  EXPECT_TRUE(graph.Surface().isNull());
  EXPECT_EQ(graph.Minimum(), 0u);
  EXPECT_EQ(graph.Maximum(), 100u);
}

TEST(RollingGraph, ScaleFollowsTheRangeAndTheMinimum) {
  auto graph = MakeGraph(20);
  graph->AddSample(10, 0);  // half of 0..20
  EXPECT_EQ(graph->Surface().pixelColor(96, 20), CRollingGraph::ValueColour());
  EXPECT_EQ(graph->Surface().pixelColor(96, 19), Background(19));
  graph->SetRange(10, 30);  // changes the scale of later bars only
  graph->AddSample(5, 10);  // clamped up to the minimum: no bar
  EXPECT_EQ(graph->Surface().pixelColor(96, 39), Background(39));
  EXPECT_EQ(graph->Surface().pixelColor(92, 20), CRollingGraph::ValueColour());
}

}  // namespace
