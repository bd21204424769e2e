// The player's art URL: where each form points, the bounded readers for files and data: URIs, the disk cache
// of web art, and the fetch's answers against a local stand-in.
#include "cover/PlayerArt.h"
#include "cover/PlayerArtCache.h"
#include "cover/PlayerArtFetcher.h"

#include "../tags/CoverFixtures.h"
#include "TestRegistry.h"
#include "WebStandIn.h"

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "SystemTraits.h"

using CoverFixtures::frontJpeg;

// Lets Kind be a QTest data column and a QVariant.
Q_DECLARE_METATYPE(PlayerArt::Kind)

class PlayerArtTest : public QObject {
    Q_OBJECT

private:
    // Shared by all slots and rows, so each case picks its own name in it.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void classify_data()
    {
        QTest::addColumn<QString>("artUrl");
        QTest::addColumn<PlayerArt::Kind>("kind");
        QTest::addColumn<QString>("location");
        using K = PlayerArt::Kind;
        // Blank input is trimmed to nothing, and location stays empty whenever kind is None.
        QTest::newRow("empty") << "" << K::None << "";
        QTest::newRow("blank") << "  " << K::None << "";
        // File URLs are percent-decoded into a local path; only an empty host or localhost is
        // taken.
        QTest::newRow("file, percent-encoded") << "file:///tmp/art/a%20b%23.jpg" << K::File << "/tmp/art/a b#.jpg";
        QTest::newRow("file on localhost") << "file://localhost/tmp/x.png" << K::File << "/tmp/x.png";
        QTest::newRow("file on another host") << "file://server/share/x.png" << K::None << "";
        // A bare path counts only when absolute.
        QTest::newRow("bare absolute path") << "/tmp/x.png" << K::File << "/tmp/x.png";
        QTest::newRow("relative path") << "cover.jpg" << K::None << "";
        // Data and web URLs keep the URL as location; web ones are normalised, scheme to lower
        // case and a space percent-encoded, and need a host.
        QTest::newRow("data") << "data:image/png;base64,AAAA" << K::Data << "data:image/png;base64,AAAA";
        QTest::newRow("https") << "https://i.example.org/a.jpg?s=1" << K::Web << "https://i.example.org/a.jpg?s=1";
        QTest::newRow("http, upper case") << "HTTP://i.example.org/a.jpg" << K::Web << "http://i.example.org/a.jpg";
        QTest::newRow("https with a space")
            << "https://i.example.org/a b.jpg" << K::Web << "https://i.example.org/a%20b.jpg";
        QTest::newRow("http without host") << "http:///a.jpg" << K::None << "";
        // Any other scheme gives None.
        QTest::newRow("ftp") << "ftp://example.org/a.jpg" << K::None << "";
    }

    void classify()
    {
        QFETCH(QString, artUrl);
        QFETCH(PlayerArt::Kind, kind);
        QFETCH(QString, location);
        const PlayerArt::Source source = PlayerArt::classify(artUrl);
        QCOMPARE(source.kind, kind);
        QCOMPARE(source.location, location);
    }

    void readFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("regular file") << "regular" << true;
        QTest::newRow("link to a regular file") << "link" << true;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("pipe") << "pipe" << false;
        QTest::newRow("/dev/zero") << "/dev/zero" << false;
        QTest::newRow("larger than the cap") << "large" << false;
    }

    void readFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, read);
        // Written again for each row, since the link and large rows read it too.
        const QString regular = TagBuilders::WriteFile(m_dir, "art.jpg", frontJpeg());
        // By default the row name becomes a file name in the folder; for missing it is never
        // created.
        QString path = m_dir.filePath(kind);
        qint64 cap = PlayerArt::kMaxLocalBytes;
        if (kind == "regular") {
            path = regular;
        } else if (kind == "link") {
            if (!SystemTraits::hasSymbolicLinks())
                QSKIP("QFile::link makes a shell shortcut here, a file of its own, not a link the system follows");
            // QFile::link does not replace an existing file, so any leftover is removed first.
            QFile::remove(path);
            QVERIFY(QFile::link(regular, path));
        } else if (kind == "folder") {
            path = m_dir.path();
        } else if (kind == "pipe") {
            if (!SystemTraits::hasNamedPipes())
                QSKIP("named pipes are POSIX");
            QVERIFY(SystemTraits::makeNamedPipe(path));
        } else if (kind == "/dev/zero") {
            // /dev/zero has no end; the row expects no bytes at all, not a capped share.
            path = kind;
        } else if (kind == "large") {
            path = regular;
            // A cap one byte below the file's size must give nothing, not the first bytes.
            cap = frontJpeg().size() - 1;
        }
        const QByteArray bytes = PlayerArt::readFile(path, cap);
        // Every refused case returns an empty array.
        QCOMPARE(bytes, read ? frontJpeg() : QByteArray());
    }

    void decodeData_data()
    {
        const QByteArray picture = frontJpeg();
        const QString base64 = QString::fromLatin1(picture.toBase64());
        QTest::addColumn<QString>("uri");
        QTest::addColumn<qint64>("cap");
        // cap bounds the decoded bytes; expected is empty wherever the URI is refused.
        QTest::addColumn<QByteArray>("expected");
        const qint64 cap = PlayerArt::kMaxLocalBytes;
        QTest::newRow("jpeg") << "data:image/jpeg;base64," + base64 << cap << picture;
        // The media type may be missing, and data and base64 match in any case, with parameters
        // between.
        QTest::newRow("no type") << "data:;base64," + base64 << cap << picture;
        QTest::newRow("with a parameter") << "DATA:image/jpeg;name=a.jpg;BASE64," + base64 << cap << picture;
        // Line breaks and percent escapes in the payload are undone before decoding.
        QTest::newRow("line breaks") << "data:image/jpeg;base64," + base64.left(20) + "\n" + base64.mid(20) << cap
                                     << picture;
        QTest::newRow("percent-encoded")
            << "data:image/jpeg;base64," + QString(base64).replace("=", "%3D").replace("+", "%2B").replace("/", "%2F")
            << cap << picture;
        // Refused: no base64 marker, a type that is not an image, characters outside the alphabet,
        // no comma, an empty payload, and a decoded size one byte over the cap.
        QTest::newRow("not base64") << "data:image/jpeg," + base64 << cap << QByteArray();
        QTest::newRow("html") << "data:text/html;base64," + base64 << cap << QByteArray();
        QTest::newRow("invalid characters") << "data:image/jpeg;base64,!!" + base64 << cap << QByteArray();
        QTest::newRow("no comma") << "data:image/jpeg;base64" << cap << QByteArray();
        QTest::newRow("empty payload") << "data:image/jpeg;base64," << cap << QByteArray();
        QTest::newRow("over the cap") << "data:image/jpeg;base64," + base64 << qint64(picture.size() - 1)
                                      << QByteArray();
        // Refused by its length, before a byte of it is decoded.
        QTest::newRow("huge") << "data:image/jpeg;base64," + QString(48 * 1024 * 1024, 'A') << cap << QByteArray();
    }

    void decodeData()
    {
        QFETCH(QString, uri);
        QFETCH(qint64, cap);
        QFETCH(QByteArray, expected);
        QCOMPARE(PlayerArt::decodeData(uri, cap), expected);
    }

    void cacheKeepsWhatItStores()
    {
        // The folder does not exist yet; the successful store shows it is made on demand.
        const PlayerArtCache cache(m_dir.filePath("cache-a/Orvella/art"));
        const QString url = "https://i.example.org/a.jpg";
        // Each lookup passes a limit of 1 << 20 bytes; a URL never stored gives an empty array.
        QVERIFY(cache.lookup(url, 1 << 20).isEmpty());
        QVERIFY(cache.store(url, frontJpeg()));
        QCOMPARE(cache.lookup(url, 1 << 20), frontJpeg());
        QVERIFY(cache.lookup("https://i.example.org/b.jpg", 1 << 20).isEmpty());
        // One file per URL, named by its hash, and nothing else left behind.
        QCOMPARE(QDir(cache.folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(cache.fileFor(url)).fileName()});
    }

    void cacheDeletesTheLeastRecentlyUsed()
    {
        const QByteArray picture = frontJpeg();
        // Room for two pictures, not three.
        const PlayerArtCache cache(m_dir.filePath("cache-b"), picture.size() * 2 + picture.size() / 2);
        const QStringList urls{"http://h/1.jpg", "http://h/2.jpg", "http://h/3.jpg"};
        QVERIFY(cache.store(urls[0], picture));
        QVERIFY(cache.store(urls[1], picture));
        // Times are set by hand, url 0 at 100 s and url 1 at 90 s before now, so the order does
        // not rest on two writes in one instant.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 2; ++i) {
            QFile file(cache.fileFor(urls[i]));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addSecs(-100 + 10 * i), QFileDevice::FileModificationTime));
        }
        // Using the older one makes the other the one to go.
        QCOMPARE(cache.lookup(urls[0], 1 << 20), picture);
        // The third picture passes the room for 2.5, so one file goes; after the lookup of url 0,
        // url 1 has the oldest time.
        QVERIFY(cache.store(urls[2], picture));
        QVERIFY(QFileInfo::exists(cache.fileFor(urls[0])));
        QVERIFY(!QFileInfo::exists(cache.fileFor(urls[1])));
        QVERIFY(QFileInfo::exists(cache.fileFor(urls[2])));
    }

    void cacheFolderFollowsXdgCacheHome()
    {
        // Without XDG folders the cache must sit under LOCALAPPDATA, compared ignoring case, and
        // end in Orvella/art.
        if (!SystemTraits::hasXdgFolders()) {
            // Windows: the user's local application data, which stays on this machine.
            const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
            QVERIFY(!local.isEmpty());
            const QString folder = PlayerArtCache().folder();
            QVERIFY2(folder.startsWith(local + QLatin1Char('/'), Qt::CaseInsensitive), qPrintable(folder));
            QVERIFY2(folder.endsWith(QLatin1String("/Orvella/art")), qPrintable(folder));
            return;
        }
        // Saved and restored around the one read, so later tests see the environment unchanged; an
        // empty saved value is restored by unsetting.
        const QByteArray saved = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath("xdg")));
        const QString folder = PlayerArtCache().folder();
        if (saved.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", saved);
        // Compared after restoring, so a failed comparison leaves the variable as it was.
        QCOMPARE(folder, m_dir.filePath("xdg/Orvella/art"));
    }

    void fetch_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("picture");
        // What the download refuses is the Downloader's policy (tst_Downloader); here the answer's form.
        QTest::newRow("picture") << QByteArray("/art.jpg") << true;
        // No route is set for /missing.jpg, and the answer must carry no picture.
        QTest::newRow("not found") << QByteArray("/missing.jpg") << false;
        // A 200 answer of type text/html is no picture either.
        QTest::newRow("html page") << QByteArray("/page") << false;
    }

    void fetch()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, picture);
        WebStandIn web;
        QVERIFY(web.isListening());
        web.route("/art.jpg", {200, "image/jpeg", frontJpeg()});
        web.route("/page", {200, "text/html", "<html><body>Sign in</body></html>"});
        PlayerArtFetcher fetcher({300, 5000, 1 << 20});
        QSignalSpy spy(&fetcher, &PlayerArtFetcher::fetched);
        // 7 comes back as the signal's first argument, tying the answer to this request.
        fetcher.fetch(7, QUrl(QString::fromLatin1(web.base() + path)));
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toULongLong(), 7ULL);
        // The second argument is the picture's bytes, or empty when the answer is not a picture.
        QCOMPARE(spy.at(0).at(1).toByteArray(), picture ? frontJpeg() : QByteArray());
        // After its single signal the fetcher reports it is no longer running.
        QVERIFY(!fetcher.isRunning());
    }

    void newFetchAbandonsTheOldOne()
    {
        WebStandIn web;
        web.route("/hang.jpg", {200, "image/jpeg", {}, true});
        web.route("/art.jpg", {200, "image/jpeg", frontJpeg()});
        PlayerArtFetcher fetcher;
        QSignalSpy spy(&fetcher, &PlayerArtFetcher::fetched);
        // The first fetch, to the route set up to hang, is still open when the second starts; only
        // token 2 may be answered.
        fetcher.fetch(1, QUrl(QString::fromLatin1(web.base() + "/hang.jpg")));
        fetcher.fetch(2, QUrl(QString::fromLatin1(web.base() + "/art.jpg")));
        QVERIFY(spy.wait(10000));
        // A short extra wait lets any late signal from the first fetch arrive before counting.
        QTest::qWait(50);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toULongLong(), 2ULL);
    }
};

// The moc output included below is needed because this Q_OBJECT class is declared in a .cpp file.
ORVELLA_TEST(PlayerArtTest)
#include "tst_PlayerArt.moc"
