#pragma once

#include <QColor>
#include <QString>

class ISettingsStore;
class QLabel;
class QWidget;
struct Platform;

// The notifier labels' fonts and colours from the user's font settings.
namespace modFormatLabels {

// A stored colour, decimal 0x00BBGGRR (red in the low byte). Raises OrvError for text that is not a number
// or lies outside the 24-bit range.
QColor ColorFromText(const QString& text);
// A stored font size in points. Raises OrvError for text that is not a positive number.
double FontSizeFromText(const QString& text);

// Gives the window's labels lblTitle, lblTitleSha, lblArtist and lblArtistSha their font, size, colour, bold and
// italic. A value that cannot be applied stops it: the failure is logged under "modFormatLabels" and the labels
// keep what they were given so far.
void FormatLabels(const Platform& platform, QWidget& window);

// Gives the label the width and the height its text needs: wrapped at words when wrap is on, else one line of
// its font. Answers the height.
int FitLabel(QLabel& label, int width, bool wrap);

}  // namespace modFormatLabels
