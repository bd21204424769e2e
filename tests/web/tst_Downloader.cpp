// The one download policy, against a local stand-in: the size cap, the transfer timeout and the deadline,
// redirects only to http(s) and at most five of them, and an HTML page refused where a picture is expected.
#include "web/DownloadPolicy.h"
#include "web/Downloader.h"
#include "web/HttpLine.h"

#include "TestRegistry.h"
#include "WebStandIn.h"

#include <QtTest>

#include <optional>

namespace {

using Error = Downloader::Result::Error;

// The stand-in has no field for extra headers; its Content-Type line carries the Location along.
WebStandIn::Route redirectTo(const QByteArray& location, int status = 302)
{
    // With the default 302, redirectTo("/r2") gives a reply whose type line is followed by
    // "Location: /r2", and whose body repeats the target after "See: ".
    return {status, "text/plain\r\nLocation: " + location, "See: " + location};
}

struct Rig {
    WebStandIn web;
    std::unique_ptr<HttpLine> line = HttpLine::open();

    // By default the reply is taken as it comes, under a 1 << 20 = 1048576 byte cap, with a 3000
    // ms transfer timeout and a 10000 ms deadline; the third limit is left empty.
    Downloader::Result get(const QByteArray& path, Downloader::Expect expect = Downloader::Expect::Reply,
                           qint64 maxBytes = 1 << 20, Downloader::Limits limits = {3000, 10000, {}})
    {
        // The downloader lives only for this call, so no download outlives the Rig's answer.
        Downloader downloader(line.get(), limits);
        std::optional<Downloader::Result> answer;
        // Counts the callbacks, so a download that answers twice is caught and not just its last
        // answer kept.
        int answers = 0;
        downloader.get(QUrl(QString::fromLatin1(web.base() + path)), maxBytes, expect,
                       [&](const Downloader::Result& result) {
                           answer = result;
                           ++answers;
                       });
        // Waits 15000 ms, longer than the 10000 ms default deadline, so a deadline answer still
        // arrives in time; with no answer, a default Result comes back in place of one.
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 15000))
            return {};
        // A short pause after the first answer gives a second callback, if there is one, the
        // chance to be counted.
        QTest::qWait(20);
        // Exactly one answer per get(): none or two both give back a default Result.
        if (answers != 1)
            return {};
        return *answer;
    }

    // /r<first> redirects to /r<first + 1> and so on; /r<last> redirects to /final, the picture.
    void redirectChain(int first, int last)
    {
        // With redirectChain(0, 5): /r0 goes to /r1, and so on up to /r4, which goes to /r5, and
        // /r5 goes to the absolute base + "/final". From /r1 that is five redirects and from /r0
        // it is six, and both relative and absolute Location values get followed.
        for (int i = first; i <= last; ++i)
            web.route("/r" + QByteArray::number(i),
                      redirectTo(i == last ? web.base() + "/final" : "/r" + QByteArray::number(i + 1)));
        web.route("/final", {200, "image/jpeg", WebStandIn::jpeg()});
    }
};

}  // namespace

// addColumn needs both types known to the meta-type system, or the data-driven rows below could
// not carry them.
Q_DECLARE_METATYPE(Downloader::Result::Error)
Q_DECLARE_METATYPE(WebStandIn::Route)

class DownloaderTest : public QObject {
    Q_OBJECT

private slots:
    void onlyHttpIsFetched_data();
    void onlyHttpIsFetched();
    void mayBePicture_data();
    void mayBePicture();
    void answers_data();
    void answers();
    void silenceAndTheDeadlineEndADownload_data();
    void silenceAndTheDeadlineEndADownload();
    void redirects_data();
    void redirects();
    void newDownloadAbandonsTheOldOne();
    void withoutALineEveryDownloadFailsLater();
};

void DownloaderTest::onlyHttpIsFetched_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("http") << "http://images.example/a.jpg" << true;
    QTest::newRow("https") << "HTTPS://images.example/a.jpg" << true;
    QTest::newRow("file") << "file:///home/user/.ssh/id_rsa" << false;
    QTest::newRow("ftp") << "ftp://images.example/a.jpg" << false;
    QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
    QTest::newRow("relative") << "/images/a.jpg" << false;
    QTest::newRow("qrc") << "qrc:/a.jpg" << false;
    QTest::newRow("no host") << "http:///a.jpg" << false;
    QTest::newRow("empty") << "" << false;
}

void DownloaderTest::onlyHttpIsFetched()
{
    QFETCH(QString, url);
    QFETCH(bool, fetched);
    QCOMPARE(DownloadPolicy::isFetchable(QUrl(url)), fetched);
}

// The type is matched without regard to case and its parameters are ignored; a missing type and
// application/octet-stream may still turn out to be a picture, while HTML and JSON are refused.
void DownloaderTest::mayBePicture_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("picture");
    QTest::newRow("jpeg") << QByteArray("image/jpeg") << true;
    QTest::newRow("png with parameter") << QByteArray("Image/PNG; q=1") << true;
    QTest::newRow("none") << QByteArray() << true;
    QTest::newRow("octet stream") << QByteArray("application/octet-stream") << true;
    QTest::newRow("html") << QByteArray("text/html; charset=utf-8") << false;
    QTest::newRow("json") << QByteArray("application/json") << false;
}

void DownloaderTest::mayBePicture()
{
    QFETCH(QByteArray, contentType);
    QFETCH(bool, picture);
    QCOMPARE(DownloadPolicy::mayBePicture(contentType), picture);
}

// picture picks Expect::Picture over Expect::Reply; body says whether the route's body must come
// back whole or an empty body is expected.
void DownloaderTest::answers_data()
{
    QTest::addColumn<WebStandIn::Route>("route");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<Error>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("body");
    const QByteArray jpeg = WebStandIn::jpeg();
    const QByteArray page = "<html><body>Sign in</body></html>";
    // The cap in the test is 2048 bytes.
    const QByteArray big(4096, 'x');
    QTest::newRow("picture") << WebStandIn::Route{200, "image/jpeg", jpeg} << true << Error::None << 200 << true;
    QTest::newRow("picture without a type") << WebStandIn::Route{200, "", jpeg} << true << Error::None << 200 << true;
    QTest::newRow("html where a picture belongs")
        << WebStandIn::Route{200, "text/html", page} << true << Error::NotAPicture << 200 << false;
    // Where a reply is expected, an HTML page is no error: the same route refused as NotAPicture
    // two rows up comes back whole here.
    QTest::newRow("html as a reply") << WebStandIn::Route{200, "text/html", page} << false << Error::None << 200
                                     << true;
    // An error page is the service's answer: its status tells, its body may say why.
    QTest::newRow("html error page where a picture belongs")
        << WebStandIn::Route{404, "text/html", page} << true << Error::None << 404 << true;
    // 4096 bytes against the 2048-byte cap: the body is dropped and the status still reads 200.
    QTest::newRow("over the cap, announced")
        << WebStandIn::Route{200, "image/jpeg", big} << true << Error::TooLarge << 200 << false;
    // Differs from the row above only in the Route's fifth field, and must end in TooLarge all the
    // same.
    QTest::newRow("over the cap, unannounced")
        << WebStandIn::Route{200, "image/jpeg", big, false, true} << true << Error::TooLarge << 200 << false;
}

void DownloaderTest::answers()
{
    QFETCH(WebStandIn::Route, route);
    QFETCH(bool, picture);
    QFETCH(Error, error);
    QFETCH(int, status);
    QFETCH(bool, body);
    Rig rig;
    QVERIFY(rig.web.isListening());
    rig.web.route("/x", route);
    const Downloader::Result result =
        rig.get("/x", picture ? Downloader::Expect::Picture : Downloader::Expect::Reply, 2048);
    QCOMPARE(result.error, error);
    QCOMPARE(result.status, status);
    QCOMPARE(result.body, body ? route.body : QByteArray());
    // ok() must be true exactly when there is no error and the status is 200, so the 404 page with
    // Error::None is still not ok.
    QCOMPARE(result.ok(), error == Error::None && status == 200);
}

// Each row makes one limit short (300 ms) and the other ten minutes long, so the two end a hung
// download with different errors: silence gives Network and the deadline gives Timeout.
void DownloaderTest::silenceAndTheDeadlineEndADownload_data()
{
    QTest::addColumn<int>("transferTimeoutMs");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<Error>("error");
    QTest::newRow("silent line") << 300 << 600000 << Error::Network;
    QTest::newRow("deadline") << 600000 << 300 << Error::Timeout;
}

void DownloaderTest::silenceAndTheDeadlineEndADownload()
{
    QFETCH(int, transferTimeoutMs);
    QFETCH(int, deadlineMs);
    QFETCH(Error, error);
    Rig rig;
    rig.web.route("/hang.jpg", {200, "image/jpeg", {}, true});
    const Downloader::Result result =
        rig.get("/hang.jpg", Downloader::Expect::Picture, 1 << 20, {transferTimeoutMs, deadlineMs, {}});
    QCOMPARE(result.error, error);
    QVERIFY(!result.ok());
}

// lastPath is the path of the URL the result reports, that is the last address asked. From /r0 the
// five redirects to /r5 are followed and the sixth is refused, so /r5 is reported; /loop keeps
// pointing at itself until the count runs out.
void DownloaderTest::redirects_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<Error>("error");
    QTest::addColumn<QByteArray>("lastPath");
    QTest::newRow("five followed") << QByteArray("/r1") << Error::None << QByteArray("/final");
    QTest::newRow("six refused") << QByteArray("/r0") << Error::TooManyRedirects << QByteArray("/r5");
    QTest::newRow("to ftp") << QByteArray("/ftp") << Error::BadRedirect << QByteArray("/ftp");
    QTest::newRow("to a file") << QByteArray("/file") << Error::BadRedirect << QByteArray("/file");
    QTest::newRow("without a target") << QByteArray("/nowhere") << Error::BadRedirect << QByteArray("/nowhere");
    QTest::newRow("back to itself") << QByteArray("/loop") << Error::TooManyRedirects << QByteArray("/loop");
}

void DownloaderTest::redirects()
{
    QFETCH(QByteArray, target);
    QFETCH(Error, error);
    QFETCH(QByteArray, lastPath);
    Rig rig;
    // Routes /r0 to /r5 and /final for the two chain rows.
    rig.redirectChain(0, 5);
    rig.web.route("/ftp", redirectTo("ftp://127.0.0.1/final"));
    rig.web.route("/file", redirectTo("file:///etc/passwd"));
    // A 302 with no Location header at all.
    rig.web.route("/nowhere", {302, "text/plain", {}});
    rig.web.route("/loop", redirectTo("/loop"));
    const Downloader::Result result = rig.get(target, Downloader::Expect::Picture);
    QCOMPARE(result.error, error);
    QCOMPARE(result.url.path().toLatin1(), lastPath);
    QCOMPARE(result.ok(), error == Error::None);
    if (result.ok())
        QCOMPARE(result.body, WebStandIn::jpeg());
    // Nothing is asked of a place a refused redirect points to.
    QVERIFY(!rig.web.requests().contains(QByteArray("/etc/passwd")));
}

// Even with no line, get() reports busy until the error arrives from the event loop, and it must
// never answer from within the call itself.
void DownloaderTest::withoutALineEveryDownloadFailsLater()
{
    // No network module: a Network error, from the event loop as any answer, never from within get().
    Downloader downloader(nullptr, {3000, 10000, {}});
    std::optional<Downloader::Result> answer;
    downloader.get(QUrl(QStringLiteral("http://127.0.0.1:9/art.jpg")), 1 << 20, Downloader::Expect::Picture,
                   [&](const Downloader::Result& result) { answer = result; });
    QVERIFY(!answer.has_value());
    QVERIFY(downloader.isBusy());
    QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    QCOMPARE(answer->error, Error::Network);
    QVERIFY(answer->detail.contains(QStringLiteral("network module")));
    QVERIFY(!downloader.isBusy());
}

// Three get() calls in a row on one downloader: a hanging one, an unfetchable one, and one that
// succeeds. Only the last may answer; the first two are dropped without their callbacks running,
// even the unfetchable one, whose refusal would otherwise come later from the event loop.
void DownloaderTest::newDownloadAbandonsTheOldOne()
{
    Rig rig;
    rig.web.route("/hang.jpg", {200, "image/jpeg", {}, true});
    rig.web.route("/art.jpg", {200, "image/jpeg", WebStandIn::jpeg()});
    Downloader downloader(rig.line.get(), {3000, 10000, {}});
    QStringList answers;
    // record(name) builds a callback that appends the name, followed by " ok" when the result is
    // ok.
    const auto record = [&answers](const char* name) {
        return [&answers, name](const Downloader::Result& result) {
            answers.append(QString::fromLatin1(name) + (result.ok() ? QStringLiteral(" ok") : QString()));
        };
    };
    downloader.get(QUrl(QString::fromLatin1(rig.web.base() + "/hang.jpg")), 1 << 20, Downloader::Expect::Picture,
                   record("first"));
    downloader.get(QUrl(QStringLiteral("file:///etc/passwd")), 1 << 20, Downloader::Expect::Picture,
                   record("not fetchable"));
    downloader.get(QUrl(QString::fromLatin1(rig.web.base() + "/art.jpg")), 1 << 20, Downloader::Expect::Picture,
                   record("last"));
    QVERIFY(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
    // The 50 ms pause gives a late answer from the abandoned downloads the chance to show up in
    // the list before it is compared.
    QTest::qWait(50);
    QCOMPARE(answers, QStringList{QStringLiteral("last ok")});
    QVERIFY(!downloader.isBusy());
}

ORVELLA_TEST(DownloaderTest)
#include "tst_Downloader.moc"
