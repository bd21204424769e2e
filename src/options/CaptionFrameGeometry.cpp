/*
 * Pure pixel arithmetic for CaptionFrame: bar height, the colour of each bar row, and the
 * caption's left edge. It is kept apart from the widget so it can be computed without a painter.
 */
#include "options/CaptionFrameGeometry.h"

#include <algorithm>
#include <cmath>

namespace CaptionFrameGeometry {

int barHeight(double textHeight)
{
    return static_cast<int>(std::lround(textHeight + 1.0));
}

std::vector<QRgb> barRows(qint64 barColor, int barHeight, bool gradient)
{
    const int red = static_cast<int>(barColor & 0xFF);
    const int green = static_cast<int>((barColor >> 8) & 0xFF);
    const int blue = static_cast<int>((barColor >> 16) & 0xFF);
    std::vector<QRgb> rows;
    // The reserve never goes negative; with a bar height below 0 the loop adds no rows.
    rows.reserve(static_cast<size_t>(std::max(barHeight + 1, 0)));
    for (int i = 0; i <= barHeight; ++i) {
        // For example, with barHeight 14 the top row is lightened by 56 per channel, capped at
        // 255, and the bottom row keeps the bar colour.
        const int lighter = gradient ? 4 * (barHeight - i) : 0;
        rows.push_back(
            qRgb(std::min(red + lighter, 255), std::min(green + lighter, 255), std::min(blue + lighter, 255)));
    }
    return rows;
}

int captionLeft(int alignment, int width, int captionWidth)
{
    if (alignment < 0 || alignment > 8 || alignment % 3 == 0)
        return 3;
    if (alignment % 3 == 1)
        return (width - captionWidth + 3) / 2;
    return width - captionWidth - 3;
}

}  // namespace CaptionFrameGeometry
