/*
 * Splits a caption's title into artist and title at the first " - ", fills in empty sides, doubles
 * "&" and uses a bounded character trim to drop a leading space.
 */
#include "player/TitleSplit.h"

#include <algorithm>

namespace TitleSplit {

Split splitTitle(const QString& songTitle)
{
    Split split;
    const QString separator = QStringLiteral(" - ");
    const qsizetype at = songTitle.indexOf(separator);
    // With no separator, the whole text becomes the title without "&" doubling, and twoParts stays
    // false.
    if (at < 0) {
        split.title = songTitle;
        return split;
    }
    split.twoParts = true;
    // Only the artist goes: a title may hold " - " itself ("Song - 2011 Remaster").
    const QString artistPart = songTitle.left(at);
    const QString titlePart = songTitle.mid(at + separator.size());
    QString artist = artistPart.isEmpty() ? QStringLiteral("Artist unavailable") : artistPart;
    QString title = titlePart.isEmpty() ? QStringLiteral("Title unavailable") : titlePart;
    // Label captions take a single "&" as a mnemonic marker.
    artist.replace(QLatin1Char('&'), QStringLiteral("&&"));
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // For example, "A -  B" splits at the first " - " into "A" and " B", so the one leading space
    // is cut here.
    if (title.startsWith(QLatin1Char(' ')))
        title = trimLR(title, 1, 0);
    split.artist = artist;
    split.title = title;
    return split;
}

QString trimLR(const QString& text, int left, int right)
{
    left = std::max(left, 0);
    right = std::max(right, 0);
    // Cutting as many characters as the text holds, or more, gives empty text: trimLR("ab", 1, 1)
    // returns "".
    if (static_cast<qint64>(left) + right >= text.size())
        return {};
    return text.mid(left, text.size() - left - right);
}

}  // namespace TitleSplit
