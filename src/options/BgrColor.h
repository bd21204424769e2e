#pragma once

#include <QColor>

// Colours as the settings store them: 0x00BBGGRR, red in the low byte.
namespace BgrColor {

inline QColor toColor(qint64 bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

inline qint64 fromColor(const QColor& color)
{
    return static_cast<qint64>(color.red()) | (static_cast<qint64>(color.green()) << 8) |
           (static_cast<qint64>(color.blue()) << 16);
}

}  // namespace BgrColor
