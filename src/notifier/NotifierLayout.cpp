/*
 * Computes geometry and text rules for the notifier windows from a case size factor f and the
 * screen's twips per pixel. Widths and offsets are fixed twip amounts scaled by f and turned into
 * pixels, either by rounding the result (toPx) or by the rounded integer division intDiv. The
 * other helpers parse the display interval, decide whether a caption reads as a number or date,
 * shorten captions to a measured width, undouble "&" and pick the tray balloon's texts.
 */
#include "notifier/NotifierLayout.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <climits>
#include <cmath>

namespace NotifierLayout {

long intDiv(double dividend, double divisor)
{
    // A divisor that rounds to zero gives 0 instead of a division by zero; intDiv(2388, 15) = 2388
    // / 15 = 159, the case width at f = 0.8.
    const long d = std::lrint(divisor);
    return d == 0 ? 0 : std::lrint(dividend) / d;
}

int toPx(double twips, double twipsPerPixel)
{
    // Rounds half away from zero: 75 twips at 15 per pixel is 5 pixels, 130 twips is 8.67, giving
    // 9.
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

int caseWidthPixels(double factor, double twipsPerPixel)
{
    return static_cast<int>(intDiv(2985.0 * factor, twipsPerPixel));
}

int backLabelWidthPixels(double factor, double twipsPerPixel)
{
    // At f = 1 and 15 twips per pixel this is 199 − 33 = 166, equal to labelWidthPixels, whose
    // single rounding of 2485 / 15 also gives 166.
    return caseWidthPixels(factor, twipsPerPixel) - static_cast<int>(intDiv(500.0, twipsPerPixel));
}

int labelWidthPixels(double factor, double twipsPerPixel)
{
    return toPx(2985.0 * factor - 500.0, twipsPerPixel);
}

QRect caseRectFromCover(const QPoint& coverPos, double factor, double twipsPerPixel)
{
    // At f = 1 and 15 twips per pixel the case lies 30 pixels left of and 9 above the cover and
    // measures 199 by 176.
    return {coverPos.x() - toPx(450.0 * factor, twipsPerPixel), coverPos.y() - toPx(130.0 * factor, twipsPerPixel),
            toPx(2985.0 * factor, twipsPerPixel), toPx(2640.0 * factor, twipsPerPixel)};
}

int backPictureHeight(int titleHeight, int artistHeight, bool hasArtist)
{
    // The artist line starts right under the title.
    return hasArtist ? titleHeight + artistHeight + 30 : titleHeight + 20;
}

QPoint backPos(const QRect& caseRect, int pictureHeight, bool topCase)
{
    // With topCase the picture's bottom edge meets the case's top; otherwise the window starts at
    // the case's bottom edge.
    const int top = topCase ? caseRect.y() - pictureHeight : caseRect.y() + caseRect.height();
    return {caseRect.x(), top};
}

LabelLayout layOutLabels(int labelWidth, int titleHeight, int artistHeight, double twipsPerPixel)
{
    const double titleHeightTwips = titleHeight * twipsPerPixel;
    // The artist line starts 20 twips below the title's bottom; with 15 twips per pixel and a
    // 20-pixel title, toPx(380) gives 25.
    const int artistTop = toPx(60.0 + titleHeightTwips + 20.0, twipsPerPixel);
    LabelLayout layout;
    layout.title = QRect(toPx(60, twipsPerPixel), toPx(60, twipsPerPixel), labelWidth, titleHeight);
    // Shadows sit 15 twips right of and below their labels, one pixel at 15 twips per pixel.
    layout.titleSha = QRect(toPx(75, twipsPerPixel), toPx(75, twipsPerPixel), labelWidth, titleHeight);
    layout.artist = QRect(toPx(60, twipsPerPixel), artistTop, labelWidth, artistHeight);
    layout.artistSha =
        QRect(toPx(75, twipsPerPixel), toPx(75.0 + titleHeightTwips + 20.0, twipsPerPixel), labelWidth, artistHeight);
    // 100 twips are added to each dimension: a 166-pixel width, with a 20-pixel artist line at top
    // 25, gives a window of 173 by 52.
    layout.window = QSize(toPx(labelWidth * twipsPerPixel + 100.0, twipsPerPixel),
                          toPx((artistTop + artistHeight) * twipsPerPixel + 100.0, twipsPerPixel));
    return layout;
}

QPoint labelPos(const QPoint& backPos, bool hasArtist, double factor, double twipsPerPixel)
{
    // At f = 1 and 15 twips per pixel this adds (13, 10), or (13, 7) without the artist line.
    return backPos +
           QPoint(toPx(200.0 * factor, twipsPerPixel), toPx((hasArtist ? 150.0 : 100.0) * factor, twipsPerPixel));
}

int displayTimeMs(const QString& interval)
{
    bool ok = false;
    double seconds = interval.trimmed().toDouble(&ok);
    if (!ok)
        seconds = QLocale().toDouble(interval.trimmed(), &ok);
    // Zero, negative or garbled values would close the notifier at once or never; the default serves instead.
    if (!ok || !(seconds > 0))
        return 6000;
    // 2.5 seconds gives 2500; a result at or above INT_MAX is clamped to INT_MAX.
    const double ms = std::round(seconds * 1000.0);
    return ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
}

namespace {

bool readsAsNumber(const QString& text, const QLocale& locale)
{
    bool ok = false;
    // The given locale comes first and the C locale second, so "1.5" counts even where the
    // locale's decimal mark is a comma.
    locale.toDouble(text, &ok);
    if (!ok)
        QLocale::c().toDouble(text, &ok);
    return ok;
}

bool readsAsDate(const QString& text, const QLocale& locale)
{
    // Each of the two locales tries its standard formats, then the fixed date patterns, then the
    // time patterns; the ISO date check after the loop is the last test.
    for (const QLocale& reader : {locale, QLocale::c()}) {
        for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat}) {
            if (reader.toDate(text, type).isValid() || reader.toDateTime(text, type).isValid() ||
                reader.toTime(text, type).isValid())
                return true;
        }
        static const char* const formats[] = {"d/M/yyyy",    "M/d/yyyy",    "d/M/yy",       "M/d/yy",     "d.M.yyyy",
                                              "d.M.yy",      "yyyy-M-d",    "yyyy/M/d",     "d-M-yyyy",   "d MMM yyyy",
                                              "d MMMM yyyy", "MMM d, yyyy", "MMMM d, yyyy", "MMM d yyyy", "MMMM d yyyy",
                                              "d-MMM-yyyy",  "d-MMM-yy",    "MMMM yyyy",    "MMM yyyy",   "d MMMM",
                                              "MMMM d",      "d/M",         "M/d"};
        for (const char* format : formats)
            if (reader.toDate(text, QLatin1String(format)).isValid())
                return true;
        for (const char* format : {"h:mm", "h:mm:ss", "h:mm AP", "h:mm:ss AP", "h AP"})
            if (reader.toTime(text, QLatin1String(format)).isValid())
                return true;
    }
    return QDate::fromString(text, Qt::ISODate).isValid();
}

}  // namespace

bool isNumberOrDate(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    // Blank or whitespace-only text counts as neither, so it may still be shortened.
    if (trimmed.isEmpty())
        return false;
    return readsAsNumber(trimmed, locale) || readsAsDate(trimmed, locale);
}

QString shortenCaption(const QString& text, int maxWidth, const std::function<int(const QString&)>& width)
{
    // Each candidate costs one width call, and the first one that fits ends the loop, so the
    // longest fitting beginning wins.
    if (width(text) <= maxWidth)
        return text;
    QString shortened = text;
    // When nothing fits, the loop ends at n = 1 with the first character plus "..."; a
    // one-character text skips the loop and comes back unchanged.
    for (qsizetype n = text.size() - 1; n >= 1; --n) {
        shortened = text.left(n) + QStringLiteral("...");
        if (width(shortened) <= maxWidth)
            break;
    }
    return shortened;
}

QString shownText(const QString& caption)
{
    QString shown = caption;
    // Pairs are replaced left to right without overlap: "A && B" becomes "A & B".
    return shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

Balloon balloonFor(bool trayOn, bool& coverClick, const QString& coverTitle, const QString& coverArtist,
                   const QString& songArtist, const QString& songTitle)
{
    Balloon balloon;
    // With the tray off, coverClick is left as it is.
    if (!trayOn)
        return balloon;
    if (coverClick) {
        // The click is used up here, so the next notifier after it can show a balloon again.
        coverClick = false;
        return balloon;
    }
    balloon.show = true;
    // A cover with an artist line uses the separate song parts; otherwise the balloon carries a
    // title only.
    if (!coverArtist.isEmpty()) {
        balloon.title = shownText(songTitle);
        balloon.artist = shownText(songArtist);
    } else {
        // The cover's title holds "&" doubled as well; the balloon shows it single like the song parts.
        balloon.title = shownText(coverTitle);
    }
    return balloon;
}

}  // namespace NotifierLayout
