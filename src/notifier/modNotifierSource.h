#pragma once

#include <QRect>
#include <QString>

class FormHolder;

// What the notifier windows take from the other windows: the cover's song texts and the case's place.
namespace modNotifierSource {

struct CoverTexts {
    QString title;   // the cover's lblTitle, "&" doubled
    QString artist;  // the cover's lblArtist, "&" doubled
    QString song;    // the cover's txtSong
};

// The cover window's texts; all empty when the cover is not loaded.
CoverTexts ReadCover(const FormHolder& forms);

// The case window's outer rectangle in pixels; when the case is not loaded, where it would stand against the
// cover window (an empty rectangle when neither is loaded).
QRect CaseRect(const FormHolder& forms, double factor, double twipsPerPixel);

}  // namespace modNotifierSource
