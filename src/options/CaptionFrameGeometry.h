#pragma once

#include <QRgb>

#include <vector>

// The caption frame's bar and caption places, in pixels.
namespace CaptionFrameGeometry {

// The bar is one pixel taller than the caption font's text, rounded.
int barHeight(double textHeight);
// The colour of each bar row 0..barHeight from a 0x00BBGGRR bar colour: the bottom row has the bar colour,
// each row above it is 4 steps lighter per channel, up to white. Without a gradient every row is plain.
std::vector<QRgb> barRows(qint64 barColor, int barHeight, bool gradient);
// Left edge of the caption: alignments 0, 3, 6 left; 1, 4, 7 centred; 2, 5, 8 right; others left.
int captionLeft(int alignment, int width, int captionWidth);
inline constexpr double kCaptionTop = 1.3;
// A press at row y lies on the bar.
constexpr bool isOnBar(int y, int barHeight)
{
    return y <= barHeight - 1;
}

}  // namespace CaptionFrameGeometry
