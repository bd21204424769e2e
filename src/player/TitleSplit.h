#pragma once

#include <QString>

// The song title as the notifier shows it: artist and title split at " - ".
namespace TitleSplit {

struct Split {
    QString artist;  // "&" doubled; empty when the title has no " - "
    QString title;   // "&" doubled, unless the title had no " - " (then it is the whole text as it stands)
    bool twoParts = false;
};

// Splits at the first " - ": the artist before it, the title all after it (further " - " included). Empty
// parts read "Artist unavailable" / "Title unavailable"; a title part's leading space is dropped.
Split splitTitle(const QString& songTitle);

// The text without its first `left` and last `right` characters; empty when nothing is left.
QString trimLR(const QString& text, int left, int right);

}  // namespace TitleSplit
