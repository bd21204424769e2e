#include "web/sources/AlbumMatch.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace AlbumMatch {

namespace {

// Longer names are cut before the edit distance: the table grows with the square of the length.
constexpr qsizetype kMaxCompared = 200;
// And before anything else: no album is named in more, and a reply's megabyte-long "title" must not keep the
// interface thread busy in the patterns below.
constexpr qsizetype kMaxText = 500;

constexpr double kEqual = 2.0;
constexpr double kSameWords = 1.0;

// Letters NFKD leaves whole, although people type them without their stroke or as two letters.
QString spellOut(char32_t c)
{
    switch (c) {
    case U'ø':
        return QStringLiteral("o");
    case U'đ':
    case U'ð':
        return QStringLiteral("d");
    case U'ł':
        return QStringLiteral("l");
    case U'ħ':
        return QStringLiteral("h");
    case U'ı':
        return QStringLiteral("i");
    case U'æ':
        return QStringLiteral("ae");
    case U'œ':
        return QStringLiteral("oe");
    case U'ß':
        return QStringLiteral("ss");
    case U'þ':
        return QStringLiteral("th");
    default:
        return {};
    }
}

QString foldLetters(const QString& text)
{
    const QList<uint> points = text.left(kMaxText).normalized(QString::NormalizationForm_KD).toCaseFolded().toUcs4();
    QString folded;
    folded.reserve(points.size());
    for (const uint point : points) {
        const char32_t c = point;
        if (QChar::isMark(c))
            continue;
        const QString spelled = spellOut(c);
        if (!spelled.isEmpty())
            folded += spelled;
        else
            folded += QString::fromUcs4(&c, 1);
    }
    return folded;
}

const QRegularExpression& bracketed()
{
    static const QRegularExpression re(QStringLiteral(R"(\s*[\(\[\{]([^\(\)\[\]\{\}]*)[\)\]\}])"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// What marks a bracketed part as a note on the edition rather than part of the title.
const QRegularExpression& editionNote()
{
    static const QRegularExpression re(
        QStringLiteral(R"(\b(deluxe|remaster|remastered|explicit|edition|anniversary|expanded|reissue|bonus|)"
                       R"((disc|cd)\s*\d+)\b)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& trailingNote()
{
    static const QRegularExpression re(
        QStringLiteral(
            R"(\s*[-–—:,]?\s*\b(deluxe(\s+edition)?|(\d{4}\s+)?remaster(ed)?(\s+\d{4})?|(disc|cd)\s*\d+|)"
            R"(explicit(\s+version)?|(\d+(st|nd|rd|th)\s+)?anniversary(\s+edition)?|expanded\s+edition)\s*$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// iTunes names singles and EPs "Title - Single" and "Title - EP"; the song's tag says "Title".
const QRegularExpression& storeSuffix()
{
    static const QRegularExpression re(QStringLiteral(R"(\s+[-–—]\s+(single|ep)\s*$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

QString withoutEditionNotes(const QString& folded)
{
    QString text = folded;
    QRegularExpressionMatchIterator it = bracketed().globalMatch(folded);
    // Removed from the back so the earlier matches keep their positions.
    std::vector<QRegularExpressionMatch> notes;
    while (it.hasNext()) {
        QRegularExpressionMatch match = it.next();
        if (editionNote().match(match.captured(1)).hasMatch())
            notes.push_back(match);
    }
    for (auto note = notes.rbegin(); note != notes.rend(); ++note)
        text.remove(note->capturedStart(), note->capturedLength());
    for (;;) {
        QString shorter = text;
        shorter.remove(trailingNote());
        shorter.remove(storeSuffix());
        if (shorter == text)
            break;
        text = shorter;
    }
    // A title that is nothing but such a note ("Deluxe") stays itself.
    return text.trimmed().isEmpty() ? folded : text;
}

bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'’' || c == U'ʼ' || c == U'`' || c == U'‘';
}

QStringList wordsOf(const QString& folded)
{
    QString spaced;
    spaced.reserve(folded.size());
    for (const uint point : folded.toUcs4()) {
        const char32_t c = point;
        if (isApostrophe(c))
            continue;
        if (QChar::isLetterOrNumber(c))
            spaced += QString::fromUcs4(&c, 1);
        else
            spaced += QLatin1Char(' ');
    }
    const QStringList all = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (all.isEmpty()) {
        // A name of punctuation alone ("÷", "!!!") is that punctuation, not nothing: nothing would agree with
        // nothing, or with everything.
        const QString marks = QString(folded).remove(QRegularExpression(QStringLiteral("\\s+")));
        return marks.isEmpty() ? QStringList() : QStringList{marks};
    }
    QStringList kept;
    for (const QString& word : all) {
        if (word != QLatin1String("the") && word != QLatin1String("and"))
            kept.append(word);
    }
    // "The The" is a band.
    return kept.isEmpty() ? all : kept;
}

bool isRomanNumeral(const QString& word)
{
    static const QRegularExpression re(QStringLiteral("^x{0,3}(ix|iv|v?i{0,3})$"));
    return word.size() >= 2 && re.match(word).hasMatch();
}

// Numbers and Roman numerals of two or more letters: "Vol. 2" is not "Vol. 3", "II" not "III".
QStringList numbersOf(const QStringList& words)
{
    QStringList numbers;
    for (const QString& word : words) {
        const bool digits = std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
        if (digits || isRomanNumeral(word))
            numbers.append(word);
    }
    numbers.sort();
    return numbers;
}

double nameScore(const QString& want, const QString& got)
{
    const QStringList a = words(want);
    const QStringList b = words(got);
    if (a.isEmpty() || b.isEmpty())
        return -1;
    if (a == b || a.join(QString()) == b.join(QString()))
        return kEqual;
    QStringList sortedA = a;
    QStringList sortedB = b;
    sortedA.sort();
    sortedB.sort();
    if (sortedA == sortedB)
        return kSameWords;
    if (numbersOf(a) != numbersOf(b))
        return -1;
    const double ratio = similarity(a.join(QString()), b.join(QString()));
    return ratio >= kSimilarity ? ratio : -1;
}

// Where a credit names more than one artist: guests ("feat.", "ft.", "with", "vs."), a band beside its leader
// ("&", "and", "+", "x"), lists (",", ";"), and "/" between two names of three letters or more ("AC/DC" stays).
const QRegularExpression& creditSeparator()
{
    static const QRegularExpression re(
        QStringLiteral(
            R"(\s+(feat\.?|ft\.?|featuring|with|vs\.?|x|&|and|\+)\s+|\s*[,;]\s*|(?<=\w{3})\s*/\s*(?=\w{3}))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The first artist a credit names; the credit itself when it names one.
QString mainCredit(const QString& credit)
{
    const QString folded = foldLetters(credit);
    const QRegularExpressionMatch separator = creditSeparator().match(folded);
    return separator.hasMatch() && separator.capturedStart() > 0 ? folded.left(separator.capturedStart()) : folded;
}

// Two credits that agree only in the artist they name first: accepted, but below any agreement of whole names.
constexpr double kSameMainCredit = 0.5;

double artistScore(const QString& want, const QString& got, bool gotCompilation)
{
    const bool wantVarious = isVariousArtists(want);
    const bool gotVarious = isVariousArtists(got);
    if (wantVarious)
        return gotVarious || gotCompilation ? kEqual : -1;
    if (gotVarious)
        return -1;
    const double whole = nameScore(want, got);
    if (whole >= 0)
        return whole;
    const QString wantMain = mainCredit(want);
    const QString gotMain = mainCredit(got);
    const bool agree =
        nameScore(wantMain, got) >= 0 || nameScore(want, gotMain) >= 0 || nameScore(wantMain, gotMain) >= 0;
    return agree ? kSameMainCredit : -1;
}

// The found artist is named among the typed words: its words, joined, are a run of them ("ACDC" for "AC/DC").
bool namedAmong(const QStringList& typed, const QString& artist)
{
    for (const QString& name : {artist, mainCredit(artist)}) {
        const QString compact = words(name).join(QString());
        if (compact.isEmpty())
            continue;
        for (qsizetype first = 0; first < typed.size(); ++first) {
            QString run;
            for (qsizetype last = first; last < typed.size() && run.size() < compact.size(); ++last)
                run += typed[last];
            if (run == compact)
                return true;
        }
    }
    return false;
}

}  // namespace

QString normalise(const QString& text)
{
    return words(text).join(QLatin1Char(' '));
}

QStringList words(const QString& text)
{
    return wordsOf(withoutEditionNotes(foldLetters(text)));
}

double similarity(const QString& a, const QString& b)
{
    const QString x = a.left(kMaxCompared);
    const QString y = b.left(kMaxCompared);
    const qsizetype longer = std::max(x.size(), y.size());
    if (longer == 0)
        return 1.0;
    std::vector<qsizetype> previous(static_cast<size_t>(y.size()) + 1);
    std::vector<qsizetype> current(previous.size());
    for (size_t j = 0; j < previous.size(); ++j)
        previous[j] = static_cast<qsizetype>(j);
    for (qsizetype i = 1; i <= x.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const qsizetype substitute = previous[size_t(j - 1)] + (x[i - 1] == y[j - 1] ? 0 : 1);
            current[size_t(j)] = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1, substitute});
        }
        std::swap(previous, current);
    }
    return 1.0 - double(previous[size_t(y.size())]) / double(longer);
}

bool sameName(const QString& want, const QString& got)
{
    return nameScore(want, got) >= 0;
}

bool isVariousArtists(const QString& artist)
{
    const QString compact = words(artist).join(QString());
    return compact == QLatin1String("variousartists") || compact == QLatin1String("various") ||
           compact == QLatin1String("va");
}

double score(const QString& wantArtist, const QString& wantAlbum, const QString& gotArtist, const QString& gotAlbum,
             bool gotCompilation)
{
    const double artist = artistScore(wantArtist, gotArtist, gotCompilation);
    if (artist < 0)
        return -1;
    const double album = nameScore(wantAlbum, gotAlbum);
    return album < 0 ? -1 : std::min(artist, album);
}

bool accepts(const QString& wantArtist, const QString& wantAlbum, const QString& gotArtist, const QString& gotAlbum,
             bool gotCompilation)
{
    return score(wantArtist, wantAlbum, gotArtist, gotAlbum, gotCompilation) >= 0;
}

bool containsKeywords(const QString& keywords, const QString& gotArtist, const QString& gotAlbum,
                      const QStringList& knownArtists)
{
    const QStringList wanted = wordsOf(foldLetters(keywords));
    if (wanted.isEmpty())
        return false;
    const QStringList found = wordsOf(foldLetters(gotArtist)) + wordsOf(foldLetters(gotAlbum));
    QStringList joined = found;
    for (qsizetype i = 0; i + 1 < found.size(); ++i)
        joined.append(found[i] + found[i + 1]);
    if (!std::all_of(wanted.begin(), wanted.end(), [&](const QString& word) { return joined.contains(word); }))
        return false;
    // "Volume 3 (Disc 2)" holds the words "Volume 2", but is not that volume.
    const QStringList typedNumbers = numbersOf(wanted);
    const QStringList albumNumbers = numbersOf(words(gotAlbum));
    if (!std::all_of(albumNumbers.begin(), albumNumbers.end(),
                     [&](const QString& number) { return typedNumbers.contains(number); }))
        return false;
    // "Greatest Hits" alone would take anybody's: the artist is named too, or is the one the song is known by.
    if (namedAmong(wanted, gotArtist))
        return true;
    return std::any_of(knownArtists.begin(), knownArtists.end(), [&](const QString& known) {
        return !known.trimmed().isEmpty() && artistScore(known, gotArtist, false) >= 0;
    });
}

}  // namespace AlbumMatch
