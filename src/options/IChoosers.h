#pragma once

#include "options/ChooserPlacement.h"

#include <QString>

#include <array>
#include <cmath>

class QWidget;

// What the open-file chooser is asked: flags 0 take the defaults for opening or saving.
struct OpenFileRequest {
    bool open = true;
    QString title;
    QString initialFolder;  // empty: the current folder
    QString initialFile;
    QString filter;  // FileFilter::build's text
    int filterIndex = 1;
    QString defaultExtension;
    int flags = 0;
};

// A font as the options dialog keeps it; underline, strike-out and character set are neither shown nor saved.
struct ChooserFont {
    QString face;
    double size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;

    // Fonts are offered and returned in whole points; halves go to the even neighbour.
    static double wholePoints(double size)
    {
        const double down = std::floor(size);
        const double fraction = size - down;
        if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0))
            return down + 1;
        return down;
    }
};

// The file, colour and font choosers. Colours are 0x00BBGGRR values.
class IChoosers {
public:
    static constexpr qint64 kCancelled = -1;
    static constexpr int kDefaultFontFlags = 65603;

    virtual ~IChoosers() = default;

    // Kept for every chooser opened afterwards.
    virtual void setPlacement(const ChooserPlacement& placement) = 0;
    // The chosen full path, or the request's initial file when the user cancels.
    virtual QString openFile(QWidget* owner, const OpenFileRequest& request) = 0;
    // The chosen colour or kCancelled. The 16 custom colours are shown and may be changed in place,
    // also on cancel. Mode 1 opens with the custom part expanded, 2 forbids expanding it.
    virtual qint64 chooseColor(QWidget* owner, qint64 initial, std::array<qint64, 16>& customColors, int mode) = 0;
    // True when the user confirmed: the font (in whole points) and colour are then updated in place.
    virtual bool chooseFont(QWidget* owner, ChooserFont& font, qint64& color, int flags) = 0;
};
