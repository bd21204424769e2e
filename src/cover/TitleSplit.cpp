/*
 * Splits a player title of the form "artist - title" into label-ready parts, and cuts characters
 * from a string's two ends.
 */
#include "cover/TitleSplit.h"

#include <QStringList>

namespace TitleSplit {

Split splitTitle(const QString& songTitle)
{
    Split split;
    // Only the first two pieces are used: "A - B - C" gives artist A and title B.
    const QStringList parts = songTitle.split(QStringLiteral(" - "));
    if (parts.size() < 2) {
        split.title = songTitle;
        return split;
    }
    split.twoParts = true;
    QString artist = parts.at(0).isEmpty() ? QStringLiteral("Artist unavailable") : parts.at(0);
    QString title = parts.at(1).isEmpty() ? QStringLiteral("Title unavailable") : parts.at(1);
    // Label captions take a single "&" as a mnemonic marker.
    artist.replace(QLatin1Char('&'), QStringLiteral("&&"));
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // A title separated by an extra space, as in "A -  B" giving " B", loses one leading space.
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
    // Negative counts count as zero; cutting as much as the text or more gives empty, e.g. left 2
    // and right 3 on "abcd" gives "" since 5 >= 4.
    if (static_cast<qint64>(left) + right >= text.size())
        return {};
    return text.mid(left, text.size() - left - right);
}

}  // namespace TitleSplit
