/*
 * Builds the search and cover URLs for each source from a configurable base URL. Every URL goes
 * through build. build refuses a base that isUsableBase rejects, strips trailing slashes and
 * appends an already percent-encoded path and query. User text is quoted and escaped for each
 * service so that it cannot change the query's structure: Lucene escaping for MusicBrainz, phrases
 * without quotes inside for Deezer.
 */
#include "web/sources/SourceRequests.h"

#include "web/DownloadPolicy.h"

#include <QRegularExpression>

namespace SourceRequests {

namespace {

QByteArray encoded(const QString& value)
{
    // Percent-encodes everything except unreserved characters, so spaces, quotes and ampersands in
    // a value cannot break the query string.
    return QUrl::toPercentEncoding(value);
}

QByteArray baseOf(const QString& base)
{
    QString trimmed = base.trimmed();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    // Trailing slashes are removed so that appending a path that begins with a slash gives no
    // doubled slash.
    return QUrl(trimmed, QUrl::StrictMode).toEncoded();
}

QUrl build(const QString& base, const QByteArray& pathAndQuery)
{
    if (!isUsableBase(base))
        return {};
    // The base is checked here, so every builder returns an empty URL when the configured base is
    // unusable.
    return QUrl::fromEncoded(baseOf(base) + pathAndQuery, QUrl::StrictMode);
}

// Deezer's advanced search has no escape inside quotes: a quote in a value would end the phrase.
QString deezerPhrase(const QString& value)
{
    QString phrase = value;
    phrase.replace(QLatin1Char('"'), QLatin1Char(' '));
    // simplified also collapses the spaces left where quotes were removed; for example, a"b
    // becomes "a b".
    return QLatin1Char('"') + phrase.simplified() + QLatin1Char('"');
}

// Each word quoted: a typed "AND", "OR" or "NOT" is a word to find, not an operator.
QString luceneWords(const QString& keywords)
{
    QStringList escaped;
    // Empty or blank keywords give an empty string, which musicBrainzKeywordSearch turns into an
    // empty URL.
    for (const QString& word : keywords.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        escaped.append(QLatin1Char('"') + luceneEscape(word) + QLatin1Char('"'));
    return escaped.join(QLatin1Char(' '));
}

}  // namespace

bool isUsableBase(const QString& base)
{
    QString trimmed = base.trimmed();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QUrl url(trimmed, QUrl::StrictMode);
    // A base with a query or fragment is refused, because a path appended to it would land inside
    // that part.
    return DownloadPolicy::isFetchable(url) && !url.hasQuery() && !url.hasFragment();
}

QString luceneEscape(const QString& value)
{
    // Each character in this set gets a backslash put before it, the backslash included; for
    // example, AC/DC becomes AC\/DC.
    static const QString special = QStringLiteral("+-&|!(){}[]^\"~*?:\\/");
    QString escaped;
    escaped.reserve(value.size() * 2);
    for (const QChar c : value) {
        if (special.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

bool isMbid(const QString& id)
{
    // Only lower-case hex is accepted, so an upper-case id is refused rather than lowered.
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return re.match(id).hasMatch();
}

QUrl musicBrainzSearch(const QString& base, const QString& artist, const QString& album, int limit)
{
    const QString query = QStringLiteral("releasegroup:\"%1\" AND artist:\"%2\"")
                              .arg(luceneEscape(album.simplified()), luceneEscape(artist.simplified()));
    return build(base, "/ws/2/release-group/?query=" + encoded(query) + "&fmt=json&limit=" + QByteArray::number(limit));
}

QUrl musicBrainzKeywordSearch(const QString& base, const QString& keywords, int limit)
{
    const QString words = luceneWords(keywords);
    if (words.isEmpty())
        return {};
    // The same quoted words are searched in both fields, so a match in either the title or the
    // artist counts.
    const QString query = QStringLiteral("releasegroup:(%1) OR artist:(%1)").arg(words);
    return build(base, "/ws/2/release-group/?query=" + encoded(query) + "&fmt=json&limit=" + QByteArray::number(limit));
}

QUrl coverArtFront(const QString& base, const QString& releaseGroupId)
{
    if (!isMbid(releaseGroupId))
        return {};
    // toLatin1 loses nothing here, because isMbid admits only hex digits and hyphens.
    return build(base, "/release-group/" + releaseGroupId.toLatin1() + "/front-1200");
}

QUrl coverArtListing(const QString& base, const QString& releaseGroupId)
{
    if (!isMbid(releaseGroupId))
        return {};
    return build(base, "/release-group/" + releaseGroupId.toLatin1());
}

QUrl deezerSearch(const QString& base, const QString& artist, const QString& album, int limit)
{
    const QString query = QStringLiteral("artist:%1 album:%2").arg(deezerPhrase(artist), deezerPhrase(album));
    return build(base, "/search/album?q=" + encoded(query) + "&limit=" + QByteArray::number(limit));
}

QUrl deezerKeywordSearch(const QString& base, const QString& keywords, int limit)
{
    // Blank keywords give an empty URL instead of an empty search.
    if (keywords.simplified().isEmpty())
        return {};
    return build(base, "/search/album?q=" + encoded(keywords.simplified()) + "&limit=" + QByteArray::number(limit));
}

QUrl iTunesSearch(const QString& base, const QString& term, int limit)
{
    if (term.simplified().isEmpty())
        return {};
    return build(base,
                 "/search?term=" + encoded(term.simplified()) + "&entity=album&limit=" + QByteArray::number(limit));
}

}  // namespace SourceRequests
