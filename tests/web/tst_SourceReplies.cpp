// The web sources' replies and requests: each parser against the services' real reply formats (copies in
// data/web-sources/, with their origins), broken and other-shaped replies, request URLs built from hostile tag
// text, and the WebSources setting.
#include "web/sources/CoverSourceSettings.h"
#include "web/sources/SourceReplies.h"
#include "web/sources/SourceRequests.h"

#include "platform/IniSettingsStore.h"
#include "settings/Schema.h"

#include "TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

QByteArray fixture(const char* name)
{
    // ORVELLA_SOURCE_DIR is pasted onto the literal, so fixtures are read from the source tree
    // wherever the tests run.
    QFile file(QStringLiteral(ORVELLA_SOURCE_DIR "/tests/web/data/web-sources/") + QLatin1String(name));
    // qFatal stops the whole run, so a missing fixture can never pass as an empty reply.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

using Status = SourceReply::Status;

// Routes a service name from the data tables to its parser; any name other than the first three,
// "itunes" included, goes to the iTunes parser.
SourceReply parseAs(const QString& service, const QByteArray& json)
{
    if (service == QLatin1String("musicbrainz"))
        return SourceReplies::musicBrainz(json);
    if (service == QLatin1String("coverart"))
        return SourceReplies::coverArtListing(json);
    if (service == QLatin1String("deezer"))
        return SourceReplies::deezer(json);
    return SourceReplies::iTunes(json);
}

QString queryValue(const QUrl& url, const char* key)
{
    // FullyDecoded returns the value as it was before percent-encoding, so tests can compare it
    // with the input text.
    return QUrlQuery(url).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

}  // namespace

// Lets Status be a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(SourceReply::Status)

class SourceRepliesTest : public QObject {
    Q_OBJECT
private slots:
    void musicBrainzSearch();
    void coverArtListingPrefersTheLargeThumbnail_data();
    void coverArtListingPrefersTheLargeThumbnail();
    void deezerAlbumSearch();
    void iTunesSearch();
    void iTunesArtworkSize_data();
    void iTunesArtworkSize();
    void brokenReplies_data();
    void brokenReplies();
    void requests_data();
    void requests();
    void hostileTagTextStaysInItsValue_data();
    void hostileTagTextStaysInItsValue();
    void unusableBaseUrls_data();
    void unusableBaseUrls();
    void sourceOrder_data();
    void sourceOrder();
    void settingsFromTheStore();
    void classicServiceJoinsTheDefaultOrder_data();
    void classicServiceJoinsTheDefaultOrder();
};

void SourceRepliesTest::musicBrainzSearch()
{
    const SourceReply reply = SourceReplies::musicBrainz(fixture("musicbrainz-release-group-search.json"));
    QCOMPARE(reply.status, Status::Ok);
    QCOMPARE(reply.candidates.size(), 1);
    const CoverCandidate& group = reply.candidates.first();
    QCOMPARE(group.releaseGroupId, QStringLiteral("268d91a0-1a7f-4600-bfd4-74d738eb7de4"));
    // The title with backslashes, pipes and a heart checks that reply text passes through
    // unchanged.
    QCOMPARE(group.album, QString::fromUtf8("Chiptunes = WIN \\m|♥|m/"));
    QCOMPARE(group.artist, QStringLiteral("Various Artists"));
    QCOMPARE(group.score, 100);
    QVERIFY(group.compilation);
    // Search candidates carry no image URL of their own.
    QVERIFY(group.image.isEmpty());

    // Live replies name each credit and join them; an id that could leave its path segment is passed over.
    const SourceReply credited = SourceReplies::musicBrainz(
        R"({"release-groups":[{"id":"11111111-2222-3333-4444-555555555555","title":"Watch the Throne","score":97,
             "artist-credit":[{"name":"JAY Z","joinphrase":" & ","artist":{"name":"Jay-Z"}},
                              {"artist":{"name":"Kanye West"}}]},
            {"id":"../../admin","title":"Evil"}]})");
    // Only the first group survives: the "../../admin" id is dropped.
    QCOMPARE(credited.candidates.size(), 1);
    // Each credit contributes its own "name" where present ("JAY Z" over "Jay-Z"), else the
    // artist's name, followed by its joinphrase: "JAY Z" + " & " + "Kanye West".
    QCOMPARE(credited.candidates.first().artist, QStringLiteral("JAY Z & Kanye West"));
    QVERIFY(!credited.candidates.first().compilation);

    // An empty search is a valid reply: status Ok with no candidates.
    const SourceReply empty = SourceReplies::musicBrainz(fixture("musicbrainz-release-group-search-empty.json"));
    QCOMPARE(empty.status, Status::Ok);
    QVERIFY(empty.candidates.isEmpty());
}

void SourceRepliesTest::coverArtListingPrefersTheLargeThumbnail_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("image");
    // Each row edits the real listing by text replacement to remove one choice and checks which
    // one is picked next: the 1200 thumbnail first, then "large" (the -500 file), then the full
    // image.
    const QByteArray listing = fixture("caa-release-group.json");
    const QString base = QStringLiteral("http://coverartarchive.org/release/76df3287-6cda-33eb-8e9a-044b5e15ffdd/");
    QTest::newRow("1200 thumbnail") << listing << base + QStringLiteral("829521842-1200.jpg");
    QByteArray without1200 = listing;
    without1200.replace("\"1200\"", "\"x1200\"");
    QTest::newRow("large thumbnail") << without1200 << base + QStringLiteral("829521842-500.jpg");
    QByteArray imageOnly = without1200;
    imageOnly.replace("\"large\"", "\"xlarge\"");
    QTest::newRow("the image itself") << imageOnly << base + QStringLiteral("829521842.jpg");
    QByteArray back = listing;
    back.replace("\"front\": true", "\"front\": false").replace("\"Front\"", "\"Back\"");
    // With neither the front flag nor a "Front" type no candidate is produced, yet the reply still
    // counts as Ok.
    QTest::newRow("no front image") << back << QString();
    QByteArray frontByType = listing;
    frontByType.replace("\"front\": true", "\"front\": false");
    // A "Front" type marks the front picture even when the front flag is false.
    QTest::newRow("front by its type") << frontByType << base + QStringLiteral("829521842-1200.jpg");
    QByteArray notHttp = listing;
    notHttp.replace("\"http://coverartarchive.org/release/76df3287-6cda-33eb-8e9a-044b5e15ffdd/829521842-1200.jpg\"",
                    "\"file:///etc/passwd\"");
    // A file URL in the 1200 slot is skipped and the large thumbnail taken instead, rather than
    // the listing being refused.
    QTest::newRow("a URL that is not http is passed over") << notHttp << base + QStringLiteral("829521842-500.jpg");
}

void SourceRepliesTest::coverArtListingPrefersTheLargeThumbnail()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, image);
    const SourceReply reply = SourceReplies::coverArtListing(json);
    QCOMPARE(reply.status, Status::Ok);
    // An empty candidate list compares as an empty string, matching the no-front row.
    QCOMPARE(reply.candidates.isEmpty() ? QString() : reply.candidates.first().image.toString(), image);
}

void SourceRepliesTest::deezerAlbumSearch()
{
    const SourceReply reply = SourceReplies::deezer(fixture("deezer-search-album.json"));
    QCOMPARE(reply.status, Status::Ok);
    QCOMPARE(reply.candidates.size(), 2);
    QCOMPARE(reply.candidates[0].artist, QStringLiteral("Daft Punk"));
    QCOMPARE(reply.candidates[0].album, QStringLiteral("Discovery"));
    QCOMPARE(reply.candidates[0].image.toString(),
             QStringLiteral("https://e-cdns-images.dzcdn.net/images/cover/2e018122cb56986277102d2041a592c8/"
                            "1000x1000-000000-80-0-0.jpg"));
    QVERIFY(reply.candidates[1].album.startsWith(QLatin1String("TRON: Legacy")));
    // An empty search also parses to no candidates.
    QVERIFY(SourceReplies::deezer(fixture("deezer-search-empty.json")).candidates.isEmpty());
    // The track search's entries carry their album inside: not album results.
    const SourceReply tracks = SourceReplies::deezer(fixture("deezer-search-advanced-track.json"));
    QCOMPARE(tracks.status, Status::Ok);
    QVERIFY(tracks.candidates.isEmpty());
}

void SourceRepliesTest::iTunesSearch()
{
    const SourceReply reply = SourceReplies::iTunes(fixture("itunes-search.json"));
    QCOMPARE(reply.status, Status::Ok);
    QCOMPARE(reply.candidates.size(), 2);
    QCOMPARE(reply.candidates[0].artist, QStringLiteral("Difki Khalif & Ariel NOAH"));
    QCOMPARE(reply.candidates[0].album, QStringLiteral("Cinta Yang Diam - Single"));
    // The artwork URL from the reply comes back rewritten to the 1200×1200 form that
    // iTunesArtworkSize checks.
    QCOMPARE(reply.candidates[0].image.toString(),
             QStringLiteral("https://is2-ssl.mzstatic.com/image/thumb/Music114/v4/5f/9d/d4/"
                            "5f9dd4e8-3d92-44c3-d43b-155e23204c51/source/1200x1200bb.jpg"));
    QVERIFY(SourceReplies::iTunes(fixture("itunes-search-empty.json")).candidates.isEmpty());
    QByteArray artistRecord = fixture("itunes-search.json");
    // Renaming the wrapper type from collection to artist makes the record drop out, so only
    // collection records become album candidates.
    artistRecord.replace("\"wrapperType\": \"collection\"", "\"wrapperType\": \"artist\"");
    QVERIFY(SourceReplies::iTunes(artistRecord).candidates.isEmpty());
}

void SourceRepliesTest::iTunesArtworkSize_data()
{
    QTest::addColumn<QString>("artwork");
    QTest::addColumn<QString>("rewritten");
    // A trailing NxNbb size part is replaced with 1200x1200bb.jpg whatever its size or extension
    // (60x60bb.png becomes a jpg); other file names are kept; a scheme other than http yields an
    // empty URL.
    QTest::newRow("100 px") << QStringLiteral("https://is1.mzstatic.com/image/thumb/a/source/100x100bb.jpg")
                            << QStringLiteral("https://is1.mzstatic.com/image/thumb/a/source/1200x1200bb.jpg");
    QTest::newRow("60 px png") << QStringLiteral("https://is1.mzstatic.com/x/60x60bb.png")
                               << QStringLiteral("https://is1.mzstatic.com/x/1200x1200bb.jpg");
    QTest::newRow("other form kept") << QStringLiteral("https://is1.mzstatic.com/x/cover.jpg")
                                     << QStringLiteral("https://is1.mzstatic.com/x/cover.jpg");
    QTest::newRow("not http") << QStringLiteral("javascript:alert(1)/100x100bb.jpg") << QString();
}

void SourceRepliesTest::iTunesArtworkSize()
{
    QFETCH(QString, artwork);
    QFETCH(QString, rewritten);
    QCOMPARE(SourceReplies::iTunesArtwork(artwork).toString(), rewritten);
}

void SourceRepliesTest::brokenReplies_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<SourceReply::Status>("status");
    QTest::addColumn<QString>("message");
    const QString mb = QStringLiteral("musicbrainz");
    const QString caa = QStringLiteral("coverart");
    const QString deezer = QStringLiteral("deezer");
    const QString itunes = QStringLiteral("itunes");
    // Rows cover each failure class: an error body (ServiceError, its text as message), a quota
    // error inside a successful reply (Quota), bytes that are not complete JSON (Malformed), valid
    // JSON of another service's shape (OtherShape), and a body over kMaxReplyBytes (TooLarge).
    QTest::newRow("musicbrainz error body")
        << mb << fixture("musicbrainz-error-404.json") << Status::ServiceError << QStringLiteral("Not Found");
    QTest::newRow("deezer quota in a 200")
        << deezer << fixture("deezer-error-quota.json") << Status::Quota << QStringLiteral("Quota limit exceeded");
    QTest::newRow("deezer other error") << deezer << fixture("deezer-error-no-data.json") << Status::ServiceError
                                        << QStringLiteral("no data");
    // The archive answers a missing group with HTML, which is Malformed, not OtherShape.
    QTest::newRow("archive's html 404") << caa << fixture("caa-release-group-404.txt") << Status::Malformed
                                        << QString();
    QByteArray truncated = fixture("musicbrainz-release-group-search.json");
    truncated.chop(40);
    QTest::newRow("truncated") << mb << truncated << Status::Malformed << QString();
    QTest::newRow("empty body") << itunes << QByteArray() << Status::Malformed << QString();
    QTest::newRow("array at the top") << deezer << QByteArray("[1,2,3]") << Status::OtherShape << QString();
    QTest::newRow("deezer reply to musicbrainz")
        << mb << fixture("deezer-search-album.json") << Status::OtherShape << QString();
    QTest::newRow("itunes reply to deezer")
        << deezer << fixture("itunes-search.json") << Status::OtherShape << QString();
    QTest::newRow("musicbrainz reply to itunes")
        << itunes << fixture("musicbrainz-release-group-search.json") << Status::OtherShape << QString();
    QTest::newRow("musicbrainz reply to the archive")
        << caa << fixture("musicbrainz-release-group-search.json") << Status::OtherShape << QString();
    // Wrong-typed entries are skipped rather than failing the reply: status stays Ok, and even the
    // object whose title is a number gives no candidate.
    QTest::newRow("wrong types inside") << deezer
                                        << QByteArray(R"({"data":[1,"x",null,{"title":7,"artist":"Daft Punk"}]})")
                                        << Status::Ok << QString();
    // 100000 opening brackets must come back as Malformed.
    QTest::newRow("deep nesting") << mb << QByteArray(100000, '[') << Status::Malformed << QString();
    QTest::newRow("huge") << itunes << QByteArray(SourceReplies::kMaxReplyBytes + 1, ' ') << Status::TooLarge
                          << QString();
}

void SourceRepliesTest::brokenReplies()
{
    QFETCH(QString, service);
    QFETCH(QByteArray, json);
    QFETCH(SourceReply::Status, status);
    QFETCH(QString, message);
    const SourceReply reply = parseAs(service, json);
    QCOMPARE(reply.status, status);
    // Every row, whatever its status, must yield no candidates.
    QVERIFY(reply.candidates.isEmpty());
    // The message is checked only where a row sets one; an empty expected message accepts any
    // text.
    if (!message.isEmpty())
        QCOMPARE(reply.message, message);
}

void SourceRepliesTest::requests_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QByteArray>("encoded");
    const QString mbid = QStringLiteral("67a63246-0de4-4cd8-8ce2-35f70a17f92b");
    // Artist and album each go in quotes inside one Lucene query (releasegroup:"Discovery" AND
    // artist:"Daft Punk"), with JSON format and a limit of ten.
    QTest::newRow("musicbrainz")
        << SourceRequests::musicBrainzSearch(QStringLiteral("https://musicbrainz.org"), QStringLiteral("Daft Punk"),
                                             QStringLiteral("Discovery"))
        << QByteArray("https://musicbrainz.org/ws/2/release-group/?query=releasegroup%3A%22Discovery%22%20AND%20"
                      "artist%3A%22Daft%20Punk%22&fmt=json&limit=10");
    // The base's trailing slash is not doubled; the text is split on spaces and each word quoted,
    // so "AND" is searched as a word rather than an operator, and the words are tried against both
    // title and artist.
    QTest::newRow("musicbrainz keywords")
        << SourceRequests::musicBrainzKeywordSearch(QStringLiteral("https://musicbrainz.org/"),
                                                    QStringLiteral(" daft  AND "), 5)
        << QByteArray("https://musicbrainz.org/ws/2/release-group/?query=releasegroup%3A%28%22daft%22%20%22AND%22%29"
                      "%20OR%20artist%3A%28%22daft%22%20%22AND%22%29&fmt=json&limit=5");
    QTest::newRow("cover art front") << SourceRequests::coverArtFront(QStringLiteral("https://coverartarchive.org"),
                                                                      mbid)
                                     << QByteArray("https://coverartarchive.org/release-group/"
                                                   "67a63246-0de4-4cd8-8ce2-35f70a17f92b/front-1200");
    // A base with a path keeps that path, and the listing URL has no front suffix.
    QTest::newRow("cover art listing")
        << SourceRequests::coverArtListing(QStringLiteral("http://127.0.0.1:8080/caa/"), mbid)
        << QByteArray("http://127.0.0.1:8080/caa/release-group/67a63246-0de4-4cd8-8ce2-35f70a17f92b");
    // An id that could leave its path segment gives an empty, invalid URL, encoded as nothing.
    QTest::newRow("cover art bad id") << SourceRequests::coverArtListing(QStringLiteral("https://coverartarchive.org"),
                                                                         QStringLiteral("../x?y#z"))
                                      << QByteArray();
    QTest::newRow("deezer")
        << SourceRequests::deezerSearch(QStringLiteral("https://api.deezer.com"), QStringLiteral("Lou Doillon"),
                                        QStringLiteral("Lay Low"))
        << QByteArray("https://api.deezer.com/search/album?q=artist%3A%22Lou%20Doillon%22%20album%3A%22Lay%20Low%22"
                      "&limit=10");
    // Non-ASCII text is percent-encoded as UTF-8 (ö as %C3%B6).
    QTest::newRow("itunes") << SourceRequests::iTunesSearch(QStringLiteral("https://itunes.apple.com"),
                                                            QStringLiteral("Björk Post"), 3)
                            << QByteArray(
                                   "https://itunes.apple.com/search?term=Bj%C3%B6rk%20Post&entity=album&limit=3");
    // Text of only spaces gives an empty URL, so there is nothing to send.
    QTest::newRow("itunes nothing to search")
        << SourceRequests::iTunesSearch(QStringLiteral("https://itunes.apple.com"), QStringLiteral("  "))
        << QByteArray();
}

void SourceRepliesTest::requests()
{
    QFETCH(QUrl, url);
    QFETCH(QByteArray, encoded);
    QCOMPARE(url.toEncoded(), encoded);
}

void SourceRepliesTest::hostileTagTextStaysInItsValue_data()
{
    QTest::addColumn<QString>("text");
    // Each row tries to break out of its value: extra parameters, fragment and path, Lucene
    // operators, percent signs, header-like line breaks, and non-ASCII.
    QTest::newRow("parameters") << QStringLiteral("x&fmt=xml&limit=100000&query=evil");
    QTest::newRow("fragment and path") << QStringLiteral("a#b/../../admin?c");
    QTest::newRow("lucene syntax") << QStringLiteral("AC/DC\" OR artist:* (x) [a TO z] ~2 ^3 \\ + - ! && ||");
    QTest::newRow("percent and plus") << QStringLiteral("100% + 1 %26 %00");
    QTest::newRow("line breaks") << QStringLiteral("a\r\nHost: evil\r\n");
    QTest::newRow("unicode") << QString::fromUtf8("Sigur Rós ( ) ♥");
}

void SourceRepliesTest::hostileTagTextStaysInItsValue()
{
    QFETCH(QString, text);
    const QString base = QStringLiteral("https://example.org");
    // The same text fills every artist, album or keyword slot of each request builder.
    const QList<QUrl> urls{SourceRequests::musicBrainzSearch(base, text, text),
                           SourceRequests::musicBrainzKeywordSearch(base, text),
                           SourceRequests::deezerSearch(base, text, text),
                           SourceRequests::deezerKeywordSearch(base, text), SourceRequests::iTunesSearch(base, text)};
    // Expected counts per builder: query, fmt and limit for both MusicBrainz searches; q and limit
    // for both Deezer ones; term, entity and limit for iTunes.
    const QList<int> parameters{3, 3, 2, 2, 3};
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const QUrl& url = urls[i];
        // When the URL is invalid, the failure message prints its encoded form.
        QVERIFY2(url.isValid(), url.toEncoded().constData());
        QCOMPARE(url.host(), QStringLiteral("example.org"));
        QVERIFY(!url.hasFragment());
        // The path stays one of the three fixed paths, so nothing in the text reached the path.
        QVERIFY(url.path() == QLatin1String("/ws/2/release-group/") || url.path() == QLatin1String("/search/album") ||
                url.path() == QLatin1String("/search"));
        // Exactly the parameters each request has, however the text looks.
        QCOMPARE(QUrlQuery(url).queryItems().size(), parameters[i]);
    }
    // The Lucene query keeps the value inside its quotes: every special character comes escaped.
    const QString query = queryValue(urls[0], "query");
    // 14 is the length of releasegroup:" so the album starts there; with "Discovery" the closing "
    // AND artist:" begins at 23, giving a length of 9.
    const QString album =
        query.mid(QStringLiteral("releasegroup:\"").size(), query.indexOf(QStringLiteral("\" AND artist:\"")) - 14);
    // simplified collapses runs of whitespace, line breaks included, into single spaces and trims
    // the ends; the builder escapes that form of the text.
    QCOMPARE(album, SourceRequests::luceneEscape(text.simplified()));
    for (qsizetype i = 0; i < album.size(); ++i) {
        // Walks the escaped value: a backslash is skipped together with the character after it,
        // and every other character must be outside the Lucene special set.
        if (album[i] == QLatin1Char('\\'))
            ++i;  // an escape and the character it escapes
        else
            QVERIFY(!QStringLiteral("\"\\()[]{}:^~*?!+-&|/").contains(album[i]));
    }
    // The iTunes term takes the simplified text as it is, without Lucene escaping, and entity
    // stays album despite any "&" or "=" in the text.
    QCOMPARE(queryValue(urls[4], "term"), text.simplified());
    QCOMPARE(queryValue(urls[4], "entity"), QStringLiteral("album"));
}

void SourceRepliesTest::unusableBaseUrls_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("usable");
    QTest::newRow("https") << QStringLiteral("https://musicbrainz.org") << true;
    // Surrounding spaces are trimmed and a mirror path kept; anything but http or https, a missing
    // host, a query, a fragment, empty text or plain text is refused.
    QTest::newRow("trailing slash and path") << QStringLiteral(" http://127.0.0.1:5000/mirror/ ") << true;
    QTest::newRow("ftp") << QStringLiteral("ftp://musicbrainz.org") << false;
    QTest::newRow("file") << QStringLiteral("file:///tmp") << false;
    QTest::newRow("no host") << QStringLiteral("http://") << false;
    QTest::newRow("query") << QStringLiteral("https://musicbrainz.org/?a=b") << false;
    QTest::newRow("fragment") << QStringLiteral("https://musicbrainz.org/#x") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("text") << QStringLiteral("musicbrainz") << false;
}

void SourceRepliesTest::unusableBaseUrls()
{
    QFETCH(QString, base);
    QFETCH(bool, usable);
    QCOMPARE(SourceRequests::isUsableBase(base), usable);
    // An unusable base also makes the request builder return an invalid URL, so the builders apply
    // the same rule as isUsableBase.
    const QUrl url = SourceRequests::deezerSearch(base, QStringLiteral("a"), QStringLiteral("b"));
    QCOMPARE(url.isValid(), usable);
    if (usable)
        QVERIFY(url.path().endsWith(QLatin1String("/search/album")));
}

void SourceRepliesTest::sourceOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("order");
    // Names match by exact case after trimming spaces; unknown, miscased and empty entries are
    // skipped, and a repeated name keeps its first place ("Deezer,MusicBrainz,Deezer" gives
    // Deezer, MusicBrainz).
    QTest::newRow("default") << QStringLiteral("MusicBrainz,Deezer,ItemSearch")
                             << QStringList{"MusicBrainz", "Deezer", "ItemSearch"};
    QTest::newRow("own order, spaces") << QStringLiteral(" ItemSearch , ITunes,MusicBrainz ")
                                       << QStringList{"ItemSearch", "ITunes", "MusicBrainz"};
    QTest::newRow("unknown and miscased skipped")
        << QStringLiteral("Discogs,deezer,Deezer,,Amazon") << QStringList{"Deezer"};
    QTest::newRow("given twice") << QStringLiteral("Deezer,MusicBrainz,Deezer") << QStringList{"Deezer", "MusicBrainz"};
    QTest::newRow("empty") << QString() << QStringList{};
}

void SourceRepliesTest::sourceOrder()
{
    QFETCH(QString, text);
    QFETCH(QStringList, order);
    QStringList names;
    for (const CoverSource source : CoverSourceSettings::parseOrder(text))
        names.append(CoverSourceSettings::name(source));
    QCOMPARE(names, order);
}

void SourceRepliesTest::settingsFromTheStore()
{
    QTemporaryDir dir;
    IniSettingsStore store(dir.filePath(QStringLiteral("Orvella.ini")));
    // A fresh store supplies every default.
    const CoverSourceSettings defaults = CoverSourceSettings::fromStore(store);
    // The classic service's own host answers no more: by default only the sources that exist are asked.
    QCOMPARE(defaults.order, (QList<CoverSource>{CoverSource::MusicBrainz, CoverSource::Deezer}));
    QCOMPARE(defaults.musicBrainzUrl, QStringLiteral("https://musicbrainz.org"));
    QCOMPARE(defaults.coverArtUrl, QStringLiteral("https://coverartarchive.org"));
    QCOMPARE(defaults.deezerUrl, QStringLiteral("https://api.deezer.com"));
    QCOMPARE(defaults.iTunesUrl, QStringLiteral("https://itunes.apple.com"));

    // Values are read from the section under kSettingsKey; an empty ITunesUrl falls back to the
    // default address rather than leaving the URL blank.
    store.setString(Schema::kSettingsKey, QStringLiteral("WebSources"), QStringLiteral("ITunes,ItemSearch"));
    store.setString(Schema::kSettingsKey, QStringLiteral("DeezerUrl"), QStringLiteral("http://127.0.0.1:8081"));
    store.setString(Schema::kSettingsKey, QStringLiteral("ITunesUrl"), QString());
    const CoverSourceSettings set = CoverSourceSettings::fromStore(store);
    QCOMPARE(set.order, (QList<CoverSource>{CoverSource::ITunes, CoverSource::ItemSearch}));
    QCOMPARE(set.deezerUrl, QStringLiteral("http://127.0.0.1:8081"));
    QCOMPARE(set.iTunesUrl, QStringLiteral("https://itunes.apple.com"));
}

void SourceRepliesTest::classicServiceJoinsTheDefaultOrder_data()
{
    QTest::addColumn<QString>("webSources");  // "-": not set
    QTest::addColumn<QString>("serviceUrl");  // "-": not set
    QTest::addColumn<QStringList>("order");
    const QStringList live{"MusicBrainz", "Deezer"};
    // ItemSearch joins the default order only when ServiceUrl is set to a host other than its
    // default one; an empty WebSources counts as unset, while a listed order is taken as given
    // whatever ServiceUrl says.
    QTest::newRow("nothing set") << "-"
                                 << "-" << live;
    QTest::newRow("service at its default host") << "-"
                                                 << "http://ecs.amazonaws.com" << live;
    QTest::newRow("service pointed elsewhere")
        << "-"
        << "http://127.0.0.1:8080" << QStringList{"MusicBrainz", "Deezer", "ItemSearch"};
    QTest::newRow("empty order, service elsewhere")
        << ""
        << "http://items.example" << QStringList{"MusicBrainz", "Deezer", "ItemSearch"};
    QTest::newRow("listed by the user") << "ItemSearch,Deezer"
                                        << "-" << QStringList{"ItemSearch", "Deezer"};
    QTest::newRow("left out by the user") << "Deezer"
                                          << "http://127.0.0.1:8080" << QStringList{"Deezer"};
}

void SourceRepliesTest::classicServiceJoinsTheDefaultOrder()
{
    QFETCH(QString, webSources);
    QFETCH(QString, serviceUrl);
    QFETCH(QStringList, order);
    QTemporaryDir dir;
    IniSettingsStore store(dir.filePath(QStringLiteral("Orvella.ini")));
    // "-" leaves the key out of the store entirely, which differs from writing an empty string.
    if (webSources != QLatin1String("-"))
        store.setString(Schema::kSettingsKey, QStringLiteral("WebSources"), webSources);
    if (serviceUrl != QLatin1String("-"))
        store.setString(Schema::kSettingsKey, QStringLiteral("ServiceUrl"), serviceUrl);
    QStringList names;
    for (const CoverSource source : CoverSourceSettings::fromStore(store).order)
        names.append(CoverSourceSettings::name(source));
    QCOMPARE(names, order);
}

ORVELLA_TEST(SourceRepliesTest)
#include "tst_SourceReplies.moc"
