#pragma once

#include "settings/Schema.h"

#include <QColor>
#include <QSet>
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

// A colour setting as the notifier applies it. A stored text that is not a colour (a web colour, a negative number,
// one beyond 24 bits) gives the setting's default; the fault is written to the error log, without a box, once per
// setting and text while Orvella runs (`logged` remembers), so one bad hand-edit neither stops nor interrupts
// every notifier.
QColor colorSetting(const Platform& platform, QSet<QString>& logged, const Schema::Value& value,
                    const QString& moduleName, const QString& procedureName);

// Gives the window's labels titleLabel, titleShadow, artistLabel and artistShadow their font, size, colour, bold and
// italic. A size or colour that cannot be applied gives that setting's default, logged once as colorSetting does
// (under "modFormatLabels"); the other values are applied as stored.
void formatLabels(const Platform& platform, QSet<QString>& logged, QWidget& window);

// Gives the label the width and the height its text needs: wrapped at words when wrap is on, else one line of
// its font. Answers the height.
int fitLabel(QLabel& label, int width, bool wrap);

}  // namespace LabelFormat
