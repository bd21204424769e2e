#pragma once

#include <QRect>
#include <QString>

class WindowHolder;

// What the notifier windows take from the other windows: the cover's song texts and the case's place.
namespace NotifierSource {

struct CoverTexts {
    QString title;   // the cover's titleLabel, "&" doubled
    QString artist;  // the cover's artistLabel, "&" doubled
    QString song;    // the cover's songText
};

// The cover window's texts; all empty when the cover is not loaded.
CoverTexts readCover(const WindowHolder& windows);

// The case window's outer rectangle in pixels; when the case is not loaded, where it would stand against the
// cover window (an empty rectangle when neither is loaded).
QRect caseRect(const WindowHolder& windows, double factor, double twipsPerPixel);

}  // namespace NotifierSource
