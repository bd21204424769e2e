#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QLocale;

// The notifier's geometry and rules, free of windows: sizes from the case size factor, placement against the
// case, the text window's label layout, the display time, caption shortening and the balloon decision.
// Positions are in pixels; the offsets the program defines in twips are converted with the twips per pixel.
namespace NotifierLayout {

// The background window's fixed client size.
inline constexpr QSize kBackSize{343, 374};

// Integer division as the classic runtime does it: both operands rounded half to even first.
long intDiv(double dividend, double divisor);
// Twips to the nearest pixel.
int toPx(double twips, double twipsPerPixel);

// The case's width in pixels, (2985 × f) \ twipsPerPixel: 199 at f = 1, 159 at f = 0.8.
int caseWidthPixels(double factor, double twipsPerPixel);
// The labels' width in the background window: the case width less 500 \ twipsPerPixel (33 pixels at 96 dpi).
int backLabelWidthPixels(double factor, double twipsPerPixel);
// The labels' width in the text window: 2985 × f − 500 twips.
int labelWidthPixels(double factor, double twipsPerPixel);

// The case window's outer rectangle as it would stand against a cover window at coverPos.
QRect caseRectFromCover(const QPoint& coverPos, double factor, double twipsPerPixel);

// The background picture's height: below the artist line plus 30, or the title alone plus 20.
int backPictureHeight(int titleHeight, int artistHeight, bool hasArtist);
// The background window's top-left: at the case's left, its picture touching the case's top edge (TopCase) or
// just below the case.
QPoint backPos(const QRect& caseRect, int pictureHeight, bool topCase);

// Where the text window's labels lie and how large the window is.
struct LabelLayout {
    QRect title;
    QRect titleSha;
    QRect artist;
    QRect artistSha;
    QSize window;
};
LabelLayout layOutLabels(int labelWidth, int titleHeight, int artistHeight, double twipsPerPixel);
// The text window's top-left over the background window: 200 × f right, 150 × f down (100 × f without artist).
QPoint labelPos(const QPoint& backPos, bool hasArtist, double factor, double twipsPerPixel);

// "Interval" as milliseconds: seconds × 1000; 6000 when empty or not a positive number.
int displayTimeMs(const QString& interval);

// A text the locale reads as a number or a date; such a caption is never shortened.
bool isNumberOrDate(const QString& text, const QLocale& locale);
// The caption shortened to its longest beginning that, followed by "...", fits maxWidth; unchanged when it
// fits already. After one character plus "..." it stops, fitting or not.
QString shortenCaption(const QString& text, int maxWidth, const std::function<int(const QString&)>& width);

// Label captions hold "&" doubled (as the cover window keeps them); shown text has it single again.
QString shownText(const QString& caption);

// The tray balloon after a notifier shows: nothing unless "Tray" is exactly "1" (trayOn); a pending cover click is used
// up instead of a balloon; otherwise the song parts (artist, title) or the cover's title alone.
struct Balloon {
    bool show = false;
    QString title;
    QString artist;
};
Balloon balloonFor(bool trayOn, bool& coverClick, const QString& coverTitle, const QString& coverArtist,
                   const QString& songArtist, const QString& songTitle);

}  // namespace NotifierLayout
