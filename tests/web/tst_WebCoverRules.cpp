// The web cover search's pure rules: the request URL, the reply walk, free file names, the download log line
// and the keywords taken from a song's folder.
#include "web/CoverReply.h"
#include "web/FreeFileName.h"
#include "web/WebCoverRules.h"
#include "platform/OrvError.h"
#include "platform/PathUtils.h"

#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Namespace URI that the reply walk accepts on the reply's elements. The "wrong namespace" row
// uses a different URI and the "no namespace" row strips this one, and both expect no results, so
// the match must be exact.
const QByteArray kNs = "http://webservices.amazon.com/AWSECommerceService/2005-03-23";

// Builds one image element such as <LargeImage><URL>u</URL>…</LargeImage>. An empty URL yields no
// element at all, so an item can lack any of the three sizes.
QByteArray imageXml(const char* size, const QByteArray& url)
{
    if (url.isEmpty())
        return {};
    return QByteArray("<") + size + "><URL>" + url + "</URL><Height Units=\"pixels\">75</Height></" + size + ">";
}

QByteArray itemXml(const QByteArray& large, const QByteArray& medium, const QByteArray& small)
{
    // The sizes go in small, medium, large order, the reverse of the preference the walk applies.
    // The "large first" row therefore shows the choice follows the element name, not its position
    // in the item.
    return "<Item><ASIN>B000002UAL</ASIN>" + imageXml("SmallImage", small) + imageXml("MediumImage", medium) +
           imageXml("LargeImage", large) + "<ItemAttributes><Title>T</Title></ItemAttributes></Item>";
}

// A reply of the service's normal shape: the echo of the request, then the results.
QByteArray replyXml(const QByteArray& results, const QByteArray& ns = kNs)
{
    // The Request echo with IsValid sits inside Items ahead of the results. The "request marked
    // invalid" and "request without validity" rows edit that echo and expect no results.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ItemSearchResponse xmlns=\"" + ns +
           "\">\n  <OperationRequest><RequestId>1</RequestId></OperationRequest>\n  <Items>\n"
           "    <Request><IsValid>True</IsValid><ItemSearchRequest><Keywords>a b</Keywords></ItemSearchRequest>"
           "</Request>\n" +
           results + "\n  </Items>\n</ItemSearchResponse>\n";
}

QByteArray counted(int n, const QByteArray& items)
{
    // TotalResults comes before any item, as the walk requires ("item before the count" fails). n
    // is written in decimal, so counted(-1, …) yields "<TotalResults>-1".
    return "<TotalResults>" + QByteArray::number(n) + "</TotalResults><TotalPages>1</TotalPages>" + items;
}

}  // namespace

// Data-driven Qt Test cases: QtTest calls each foo_data() slot to build named rows, then runs
// foo() once per row, with QFETCH reading the columns by name.
class WebCoverRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Request URL: the service base, the subscription id and the keywords are each percent-encoded
    // into a fixed query, and an unusable service base gives no URL.
    void requestUrl_data();
    void requestUrl();
    void requestKeepsKeywordsInsideTheirParameter_data();
    void requestKeepsKeywordsInsideTheirParameter();

    // Reply parsing: structural checks decide hasResults(), and the first item's best image
    // decides firstImageUrl().
    void replyWalk_data();
    void replyWalk();
    void replyWalkKeepsItemsInOrder();
    void hostileRepliesOnlyFail_data();
    void hostileRepliesOnlyFail();

    // Free file names: a "(k)" suffix goes before the extension, and the lowest k not present on
    // disk is chosen.
    void numberedName_data();
    void numberedName();
    void uniqueFileName_data();
    void uniqueFileName();

    // Download log: one quoted, locale-formatted line per saved cover, appended to a text file.
    void downloadLogLine_data();
    void downloadLogLine();
    void downloadLogAppendsAndFailsLoudly();

    // Search keywords and artist name derived from the album folder's path.
    void keywordsFromFolder_data();
    void keywordsFromFolder();
    void artistFromFolder_data();
    void artistFromFolder();
};

void WebCoverRulesTest::requestUrl_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("keywords");
    // The request prefix and suffix are fixed; only the service base, the id and the encoded
    // keywords vary between rows.
    QTest::addColumn<QString>("expected");  // empty: no request at all
    // Shared tail of every expected URL, compared byte for byte against url.toEncoded(), so it is
    // copied exactly as the code emits it.
    const QString tail = QStringLiteral("&SearchIndex=Music&ResponseGroup=Small,Images&&ItemPage=1");
    const QString head = QStringLiteral("/onca/xml?Service=AWSECommerceService&SubscriptionId=K8VQ2MRT6NBJ4HLC9WXD"
                                        "&Operation=ItemSearch&Keywords=");
    const QString id = QStringLiteral("K8VQ2MRT6NBJ4HLC9WXD");
    QTest::newRow("default service") << "http://ecs.amazonaws.com" << id << "Pink Floyd Animals"
                                     << "http://ecs.amazonaws.com" + head + "Pink%20Floyd%20Animals" + tail;
    // A lone space becomes %20, not "+" or nothing, so even empty tag data still produces a
    // Keywords value.
    QTest::newRow("single space from empty tags") << "http://ecs.amazonaws.com" << id << " "
                                                  << "http://ecs.amazonaws.com" + head + "%20" + tail;
    // & and = become %26 and %3D. Without that, "Operation=x" would be read as a second Operation
    // parameter.
    QTest::newRow("injection stays a keyword") << "http://h" << id << "a&Operation=x"
                                               << "http://h" + head + "a%26Operation%3Dx" + tail;
    // Every reserved character is encoded, including "%" itself as %25. For example "+50%" becomes
    // %2B50%25, so the server cannot read "+" as a space or "%" as an escape.
    QTest::newRow("reserved characters") << "http://h" << id << "AC/DC #1? +50%"
                                         << "http://h" + head + "AC%2FDC%20%231%3F%20%2B50%25" + tail;
    // ö is sent as its two UTF-8 bytes C3 B6, each percent-encoded.
    QTest::newRow("non-ASCII as UTF-8") << "http://h" << id << QStringLiteral("Björk Homogenic")
                                        << "http://h" + head + "Bj%C3%B6rk%20Homogenic" + tail;
    // CR LF is encoded as %0D%0A, so no raw line break ever reaches the request line.
    QTest::newRow("line break from a tag") << "http://h" << id << "a\r\nHost: evil"
                                           << "http://h" + head + "a%0D%0AHost%3A%20evil" + tail;
    // Scheme, port and path of the service are kept, and the trailing slash is dropped so the path
    // does not end up with "//onca".
    QTest::newRow("trailing slash, port and path") << "https://127.0.0.1:8080/stand-in/" << id << "x"
                                                   << "https://127.0.0.1:8080/stand-in" + head + "x" + tail;
    // The subscription id gets the same encoding as the keywords, so it also cannot add
    // parameters.
    QTest::newRow("subscription id encoded too")
        << "http://h"
        << "K8&Operation=x"
        << "x"
        << "http://h/onca/xml?Service=AWSECommerceService&SubscriptionId=K8%26Operation%3Dx"
           "&Operation=ItemSearch&Keywords=x" +
               tail;
    // Only http and https bases with a host and no query of their own produce a request; each row
    // below breaks one of those conditions.
    QTest::newRow("local file refused") << "file:///etc" << id << "x" << QString();
    QTest::newRow("other scheme refused") << "ftp://h" << id << "x" << QString();
    QTest::newRow("no host refused") << "http://" << id << "x" << QString();
    QTest::newRow("empty refused") << "" << id << "x" << QString();
    QTest::newRow("service with a query refused") << "http://h/?a=b" << id << "x" << QString();
}

void WebCoverRulesTest::requestUrl()
{
    QFETCH(QString, service);
    QFETCH(QString, id);
    QFETCH(QString, keywords);
    QFETCH(QString, expected);
    const QUrl url = WebCoverRules::requestUrl(service, id, keywords);
    if (expected.isEmpty()) {
        // A refused base may come back as an invalid or an empty QUrl; either counts as no
        // request.
        QVERIFY(!url.isValid() || url.isEmpty());
        return;
    }
    QVERIFY(url.isValid());
    // toEncoded() yields the exact percent-encoded bytes. They are ASCII, so fromLatin1 compares
    // them unchanged.
    QCOMPARE(QString::fromLatin1(url.toEncoded()), expected);
}

void WebCoverRulesTest::requestKeepsKeywordsInsideTheirParameter_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::newRow("plain") << "Artist Album";
    QTest::newRow("operation") << "a&Operation=CartClear";
    QTest::newRow("page and index") << "x&ItemPage=99&SearchIndex=Blended";
    QTest::newRow("fragment") << "x#frag";
    // Already-escaped text must be escaped again, so that decoding returns the literal "%26%3D"
    // and not "&=".
    QTest::newRow("percent") << "%26%3D";
    QTest::newRow("plus") << "a+b";
}

void WebCoverRulesTest::requestKeepsKeywordsInsideTheirParameter()
{
    QFETCH(QString, keywords);
    const QUrl url = WebCoverRules::requestUrl(QStringLiteral("http://h"), QStringLiteral("ID"), keywords);
    const QUrlQuery query(url);
    // allQueryItemValues lists every occurrence, so a single-element list proves the keywords
    // added no second Operation, SearchIndex or ItemPage.
    QCOMPARE(query.allQueryItemValues(QStringLiteral("Operation")), QStringList{QStringLiteral("ItemSearch")});
    QCOMPARE(query.allQueryItemValues(QStringLiteral("SearchIndex")), QStringList{QStringLiteral("Music")});
    QCOMPARE(query.allQueryItemValues(QStringLiteral("ItemPage")), QStringList{QStringLiteral("1")});
    // Round trip: the fully decoded Keywords value must equal the input exactly, "+" and "%"
    // included.
    QCOMPARE(query.queryItemValue(QStringLiteral("Keywords"), QUrl::FullyDecoded), keywords);
    // A "#" in the keywords must stay encoded; otherwise everything after it would become a
    // fragment and leave the query.
    QVERIFY(!url.hasFragment());
}

void WebCoverRulesTest::replyWalk_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("hasResults");
    QTest::addColumn<QString>("image");
    const QByteArray L = "http://img/l.jpg", M = "http://img/m.jpg", S = "http://img/s.jpg";
    QTest::newRow("large first") << replyXml(counted(1, itemXml(L, M, S))) << true << QString::fromLatin1(L);
    QTest::newRow("medium without large") << replyXml(counted(1, itemXml("", M, S))) << true << QString::fromLatin1(M);
    QTest::newRow("small alone") << replyXml(counted(1, itemXml("", "", S))) << true << QString::fromLatin1(S);
    // Only the first item is examined. Its small image wins even though the second item has a
    // large one.
    QTest::newRow("first item only") << replyXml(counted(2, itemXml("", "", S) + itemXml(L, M, S))) << true
                                     << QString::fromLatin1(S);
    // hasResults stays true, but the walk does not fall through to a later item for an image.
    QTest::newRow("first item has no image")
        << replyXml(counted(2, itemXml("", "", "") + itemXml(L, M, S))) << true << QString();
    // Whitespace and line breaks around the URL text are trimmed before it is returned.
    QTest::newRow("URL text trimmed")
        << replyXml(counted(1, "<Item><LargeImage><URL>\n  http://img/l.jpg  \n</URL></LargeImage></Item>")) << true
        << QString::fromLatin1(L);
    QTest::newRow("more items than counted")
        << replyXml(counted(1, itemXml(L, "", "") + itemXml("", M, ""))) << true << QString::fromLatin1(L);
    // 99999999999 is larger than any 32-bit integer, yet it still counts as results. Since the
    // replace acts on the counted part, the item follows after TotalPages.
    QTest::newRow("huge count, one item")
        << replyXml(counted(0, "").replace("<TotalResults>0", "<TotalResults>99999999999") + itemXml(L, "", "")) << true
        << QString::fromLatin1(L);
    // A positive count is enough for hasResults even with no item, but there is then no image.
    QTest::newRow("counted but no item") << replyXml(counted(3, "")) << true << QString();
    QTest::newRow("no results") << replyXml(counted(0, "")) << false << QString();
    // A count of 0 or below, text that is not a number, or a missing count all mean no results,
    // even when items are present.
    QTest::newRow("negative count") << replyXml(counted(-1, itemXml(L, M, S))) << false << QString();
    QTest::newRow("count not a number")
        << replyXml(counted(0, itemXml(L, M, S)).replace("<TotalResults>0", "<TotalResults>many")) << false
        << QString();
    QTest::newRow("no count") << replyXml(itemXml(L, M, S)) << false << QString();
    QTest::newRow("item before the count")
        << replyXml(itemXml(L, M, S) + counted(1, itemXml(L, M, S))) << false << QString();
    QTest::newRow("request marked invalid")
        << replyXml(counted(1, itemXml(L, M, S))).replace("<IsValid>True", "<IsValid>False") << false << QString();
    QTest::newRow("request without validity")
        << replyXml(counted(1, itemXml(L, M, S))).replace("<IsValid>True</IsValid>", "") << false << QString();
    QTest::newRow("wrong namespace") << replyXml(counted(1, itemXml(L, M, S)),
                                                 "http://webservices.amazon.com/AWSECommerceService/2011-08-01")
                                     << false << QString();
    QTest::newRow("no namespace") << replyXml(counted(1, itemXml(L, M, S))).replace(" xmlns=\"" + kNs + "\"", "")
                                  << false << QString();
    // Elements are matched by namespace URI, not by prefix, so a:-prefixed names in kNs are
    // accepted.
    QTest::newRow("prefixed elements in the right namespace")
        << QByteArray("<a:R xmlns:a=\"" + kNs +
                      "\"><a:Echo/><a:Items><a:TotalResults>1</a:TotalResults><a:Item>"
                      "<a:MediumImage><a:URL>http://img/m.jpg</a:URL></a:MediumImage></a:Item></a:Items></a:R>")
        << true << QString::fromLatin1(M);
    // A root with a single child (here an error report) cannot hold results in the second child
    // position, so it gives no results.
    QTest::newRow("error document, one child") << QByteArray("<ItemSearchErrorResponse xmlns=\"" + kNs +
                                                             "\"><Error><Code>AWS.InvalidParameterValue</Code>"
                                                             "</Error></ItemSearchErrorResponse>")
                                               << false << QString();
    // Items must be the root's second child. Here it comes first and the echo second, so nothing
    // is accepted.
    QTest::newRow("results not second") << QByteArray("<R xmlns=\"" + kNs + "\"><Items><TotalResults>1</TotalResults>" +
                                                      itemXml(L, M, S) + "</Items><OperationRequest/></R>")
                                        << false << QString();
    // The explicit length of 16 keeps the embedded zero byte and what follows it; the char*
    // constructor alone would stop at the zero.
    QTest::newRow("garbage") << QByteArray("\x00\xff\xfe garbage <<<", 16) << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("HTML error page")
        << QByteArray("<html><head><title>503</title></head><body><p>Service Unavailable</p></body></html>") << false
        << QString();
    // Cutting the reply at 300 bytes leaves it unclosed. A malformed document gives no results,
    // even though the count and item may already have been read.
    QTest::newRow("truncated") << replyXml(counted(1, itemXml(L, M, S))).left(300) << false << QString();
    // 100 nested elements inside Items exceed the depth limit and fail the whole reply; the next
    // row shows that 20 levels are tolerated.
    QTest::newRow("nested deeper than any reply")
        << replyXml(counted(1, itemXml(L, M, S) + QByteArray("<Extra>").repeated(100) +
                                   QByteArray("</Extra>").repeated(100)))
        << false << QString();
    QTest::newRow("a little nesting in an item is kept")
        << replyXml(counted(1, "<Item><LargeImage><URL>http://img/l.jpg</URL></LargeImage>" +
                                   QByteArray("<Extra>").repeated(20) + QByteArray("</Extra>").repeated(20) +
                                   "</Item>"))
        << true << QString::fromLatin1(L);
}

void WebCoverRulesTest::replyWalk()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, hasResults);
    QFETCH(QString, image);
    const CoverReply reply = CoverReply::fromXml(xml);
    QCOMPARE(reply.hasResults(), hasResults);
    QCOMPARE(reply.firstImageUrl(), image);
}

void WebCoverRulesTest::replyWalkKeepsItemsInOrder()
{
    // Three items, each with a different set of sizes, check that items() keeps document order and
    // leaves a missing size empty.
    const CoverReply reply =
        CoverReply::fromXml(replyXml(counted(3, itemXml("http://l1", "", "http://s1") + itemXml("", "http://m2", "") +
                                                    itemXml("http://l3", "http://m3", "http://s3"))));
    QCOMPARE(reply.items().size(), 3);
    QCOMPARE(reply.items().at(0).small, QStringLiteral("http://s1"));
    QCOMPARE(reply.items().at(1).medium, QStringLiteral("http://m2"));
    QVERIFY(reply.items().at(1).large.isEmpty());
    QCOMPARE(reply.items().at(2).large, QStringLiteral("http://l3"));
}

void WebCoverRulesTest::hostileRepliesOnlyFail_data()
{
    QTest::addColumn<QByteArray>("xml");
    // Each entity b..j expands to ten copies of the previous one, so &j; would grow to 10^9 copies
    // of entity a's text inside the URL.
    QByteArray bomb =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE R [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
    // prev walks the chain, so each new entity refers to the one defined just before it.
    const char* prev = "a";
    const char* names[] = {"b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (const char* name : names) {
        bomb += QByteArray("<!ENTITY ") + name + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += QByteArray("&") + prev + ";";
        bomb += "\">\n";
        prev = name;
    }
    bomb += "]>\n<R xmlns=\"" + kNs +
            "\"><E/><Items><TotalResults>1</TotalResults><Item><LargeImage><URL>http://x/&j;"
            "</URL></LargeImage></Item></Items></R>";
    QTest::newRow("entity bomb") << bomb;
    // The entity refers to a local file; its contents must not end up in the URL either.
    QTest::newRow("external entity") << QByteArray(
        "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><R xmlns=\"" + kNs +
        "\"><E/><Items><TotalResults>1</TotalResults><Item><LargeImage><URL>http://x/&x;</URL>"
        "</LargeImage></Item></Items></R>");
    // 20000 unclosed <a> tags, 60000 bytes, nested with no end.
    QByteArray deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    QTest::newRow("deep nesting") << deep;
    // Within the size limit of a reply: the document parser would take many minutes on it, or overflow the stack.
    const int levels = 280'000;
    // 280000 × (3 + 4) bytes is 1960000 bytes, about 2 MB; the opening and closing tags balance.
    QTest::newRow("deep nesting, closed, 2 MB")
        << QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

void WebCoverRulesTest::hostileRepliesOnlyFail()
{
    QFETCH(QByteArray, xml);
    const CoverReply reply = CoverReply::fromXml(xml);
    // No expansion reaches the URL, and nothing crashes: at most an unusable URL.
    const QString url = reply.firstImageUrl();
    // Any expanded entity text would be far longer than 100 characters. The failure message shows
    // the first 100 characters of whatever came back.
    QVERIFY2(url.size() < 100, qPrintable(url.left(100)));
}

void WebCoverRulesTest::numberedName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("expected");
    // "(k)" is inserted before the last dot of the file name alone; with no dot, it is appended.
    QTest::newRow("folder.jpg") << "/m/a/folder.jpg" << 1 << "/m/a/folder(1).jpg";
    QTest::newRow("second") << "/m/a/folder.jpg" << 2 << "/m/a/folder(2).jpg";
    QTest::newRow("tenth") << "/m/a/folder.jpg" << 10 << "/m/a/folder(10).jpg";
    QTest::newRow("last dot only") << "/m/a/cover.front.jpeg" << 1 << "/m/a/cover.front(1).jpeg";
    // The dot in "a.b" belongs to the folder, so "(1)" goes at the end of the name.
    QTest::newRow("dot in folder, none in name") << "/m/a.b/cover" << 1 << "/m/a.b/cover(1)";
    // Backslash separates paths only under the Windows style, so each platform gets rows that use
    // it differently.
    if (PathUtils::nativeStyle() == PathUtils::PathStyle::Windows) {
        QTest::newRow("backslashes") << "C:\\Music\\A.B\\folder" << 3 << "C:\\Music\\A.B\\folder(3)";
        QTest::newRow("windows file") << "C:\\Music\\Album\\folder.jpg" << 1 << "C:\\Music\\Album\\folder(1).jpg";
    } else {
        QTest::newRow("a backslash in a name") << "/m/AC\\DC/folder.jpg" << 1 << "/m/AC\\DC/folder(1).jpg";
        // On this style the backslash is an ordinary character, so "Live" has the last dot and
        // "(1)" lands there.
        QTest::newRow("a backslash after the dot") << "/m/a/Live.AC\\DC" << 1 << "/m/a/Live(1).AC\\DC";
    }
}

void WebCoverRulesTest::numberedName()
{
    QFETCH(QString, path);
    QFETCH(int, k);
    QFETCH(QString, expected);
    QCOMPARE(FreeFileName::numberedName(path, k), expected);
}

void WebCoverRulesTest::uniqueFileName_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");
    // Each row starts in a fresh directory with these names present. The result is the lowest k
    // whose "folder(k).jpg" is missing.
    QTest::newRow("first free") << QStringList{"folder.jpg"} << QStringList{} << "folder(1).jpg";
    QTest::newRow("second free") << QStringList{"folder.jpg", "folder(1).jpg"} << QStringList{} << "folder(2).jpg";
    // The walk stops at the first free k, so a gap at 1 is used before anything beyond 2.
    QTest::newRow("gap is used") << QStringList{"folder.jpg", "folder(2).jpg"} << QStringList{} << "folder(1).jpg";
    // A directory of that name counts as taken, just like a file.
    QTest::newRow("a folder of that name is taken")
        << QStringList{"folder.jpg"} << QStringList{"folder(1).jpg"} << "folder(2).jpg";
    // The dot-prefixed file has a different name, so "folder(1).jpg" is still free.
    QTest::newRow("hidden names do not exist here")
        << QStringList{"folder.jpg", ".folder(1).jpg"} << QStringList{} << "folder(1).jpg";
}

void WebCoverRulesTest::uniqueFileName()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : files) {
        // Opening for writing creates an empty file, which is enough to occupy the name; it closes
        // when the QFile leaves scope.
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString& name : folders)
        QVERIFY(QDir(dir.path()).mkdir(name));
    // folder.jpg is the file whose name collides; the expected path lies in the same directory.
    QCOMPARE(FreeFileName::uniqueFileName(dir.filePath(QStringLiteral("folder.jpg"))), dir.filePath(expected));
}

void WebCoverRulesTest::downloadLogLine_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    const QString path = QStringLiteral("/music/Pink Floyd/Animals/folder.jpg");
    // A fixed date and explicit locales keep the expected text independent of the machine the test
    // runs on.
    const QDate day(2024, 3, 5);
    // German short format: day.month.two-digit year, then 24-hour time with seconds, then " - ",
    // the path, a closing quote and CRLF.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QDateTime(day, QTime(14, 7, 9))
                            << "\"05.03.24 14:07:09 - " + path + "\"\r\n";
    // US short format gives month/day/yy, an hour without a leading zero, and AM/PM.
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << QDateTime(day, QTime(9, 7, 9))
                                << "\"3/5/24 9:07:09 AM - " + path + "\"\r\n";
    // Exactly 00:00:00 prints the date alone. The next row shows that one second later brings the
    // full time back.
    QTest::newRow("midnight gives the date alone")
        << QLocale(QLocale::German, QLocale::Germany) << QDateTime(day, QTime(0, 0, 0))
        << "\"05.03.24 - " + path + "\"\r\n";
    QTest::newRow("one second past midnight")
        << QLocale(QLocale::German, QLocale::Germany) << QDateTime(day, QTime(0, 0, 1))
        << "\"05.03.24 00:00:01 - " + path + "\"\r\n";
}

void WebCoverRulesTest::downloadLogLine()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    QCOMPARE(WebCoverRules::downloadLogLine(when, QStringLiteral("/music/Pink Floyd/Animals/folder.jpg"), locale),
             expected);
}

void WebCoverRulesTest::downloadLogAppendsAndFailsLoudly()
{
    QTemporaryDir dir;
    // The log lives inside the temporary directory, which is removed together with it at the end
    // of the test.
    const QString log = dir.filePath(QStringLiteral("ORV-Log.txt"));
    // Each call adds its text as-is, with no separator, so the file holds exactly both lines in
    // order.
    WebCoverRules::appendDownloadLog(log, QStringLiteral("\"one\"\r\n"));
    WebCoverRules::appendDownloadLog(log, QStringLiteral("\"two\"\r\n"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\"one\"\r\n\"two\"\r\n"));
    // A parent directory that does not exist is not created. The append throws OrvError instead of
    // failing silently.
    QVERIFY_THROWS_EXCEPTION(OrvError, WebCoverRules::appendDownloadLog(dir.filePath("missing/ORV-Log.txt"), "x"));
}

void WebCoverRulesTest::keywordsFromFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // The keywords are the last path component, and a trailing separator is ignored.
    QTest::newRow("trailing slash") << "/music/Pink Floyd - Animals/"
                                    << "Pink Floyd - Animals";
    QTest::newRow("no trailing slash") << "/music/Pink Floyd - Animals"
                                       << "Pink Floyd - Animals";
    if (PathUtils::nativeStyle() == PathUtils::PathStyle::Windows)
        QTest::newRow("windows") << "C:\\Music\\Miles Davis - Kind of Blue\\"
                                 << "Miles Davis - Kind of Blue";
    else
        QTest::newRow("a backslash in a name") << "/music/AC\\DC/"
                                               << "AC\\DC";
    // The root has no last component, so the keywords are empty.
    QTest::newRow("root") << "/"
                          << "";
    // A year before the name and notes on the files' format say nothing about the album
    QTest::newRow("year prefix, format note") << "/music/The White Stripes/2003 - Elephant [FLAC]/"
                                              << "Elephant";
    QTest::newRow("year in brackets, bit depth") << "/music/(2003) Elephant (24bit-96kHz)"
                                                 << "Elephant";
    QTest::newRow("year after the name") << "/music/Elephant (2003)"
                                         << "Elephant";
    // A year between " - " separators is dropped together with one separator, so artist and album
    // stay joined.
    QTest::newRow("year between artist and album") << "/music/The White Stripes - 2003 - Elephant [MP3 320]"
                                                   << "The White Stripes - Elephant";
    // A name that is only a year is kept, since nothing else would be left to search for.
    QTest::newRow("an album named by a year stays") << "/music/Prince/1999"
                                                    << "1999";
    // A parenthesised edition note is kept, unlike the format notes above.
    QTest::newRow("edition notes stay") << "/music/Nirvana - Nevermind (Deluxe Edition)"
                                        << "Nirvana - Nevermind (Deluxe Edition)";
}

void WebCoverRulesTest::keywordsFromFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(WebCoverRules::keywordsFromFolder(folder), expected);
}

void WebCoverRulesTest::artistFromFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // The artist is the parent folder's name, with the same note stripping as the keywords.
    QTest::newRow("the parent") << "/music/The White Stripes/2003 - Elephant [FLAC]/"
                                << "The White Stripes";
    QTest::newRow("parent with a format note") << "/music/Prince [FLAC]/1999"
                                               << "Prince";
    // The parent of "/Elephant/" is the root, which has no name, so the artist is empty.
    QTest::newRow("the root has no name") << "/Elephant/"
                                          << "";
    QTest::newRow("root") << "/"
                          << "";
}

void WebCoverRulesTest::artistFromFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(WebCoverRules::artistFromFolder(folder), expected);
}

// Macro from TestRegistry.h. The .moc include is needed because this .cpp declares a Q_OBJECT
// class, whose meta-object code moc generates into that file.
ORVELLA_TEST(WebCoverRulesTest)
#include "tst_WebCoverRules.moc"
