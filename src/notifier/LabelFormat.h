#pragma once

#include <QColor>
#include <QString>

class ISettingsStore;
class QLabel;
class QWidget;
struct Platform;

// The notifier labels' fonts and colours from the user's font settings.
namespace LabelFormat {

// A stored colour, decimal 0x00BBGGRR (red in the low byte). Raises OrvError for text that is not a number
// or lies outside the 24-bit range.
QColor colorFromText(const QString& text);
// A stored font size in points. Raises OrvError for text that is not a positive number.
double fontSizeFromText(const QString& text);

// Gives the window's labels titleLabel, titleShadow, artistLabel and artistShadow their font, size, colour, bold and
// italic. A value that cannot be applied stops it: the failure is logged under "LabelFormat" and the labels
// keep what they were given so far.
void formatLabels(const Platform& platform, QWidget& window);

// Gives the label the width and the height its text needs: wrapped at words when wrap is on, else one line of
// its font. Answers the height.
int fitLabel(QLabel& label, int width, bool wrap);

}  // namespace LabelFormat
