// The cover reader: the embedded cover first, then the player's art, each only when enabled; bad sources
// end in the next source or in nothing; web art is fetched once and then served from the cache; a newer
// request cuts an older one short; and the decoder refuses what is no whole picture or far too large.
#include "cover/CoverReader.h"

#include "../tags/CoverFixtures.h"
#include "TestRegistry.h"
#include "WebStandIn.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "SystemTraits.h"

#include <algorithm>

using namespace CoverFixtures;

namespace {

// One coverRead emission, unpacked into its generation, image and source.
struct Answer {
    quint64 generation = 0;
    QImage image;
    CoverReader::Source source = CoverReader::Source::None;
};

// Waits for the reader's answers to come, and for no more than `count` of them.
QList<Answer> answers(QSignalSpy& spy, int count)
{
    // Each missing answer is waited for up to 10 s. On a timeout the loop gives up, so the
    // caller's size check fails instead of hanging. Answers beyond `count` that have already
    // arrived are returned as well.
    while (spy.size() < count) {
        if (!spy.wait(10000))
            break;
    }
    QList<Answer> out;
    // The arguments are read in the order coverRead passes them: generation, image, source.
    for (const QList<QVariant>& arguments : spy)
        out.append({arguments.at(0).toULongLong(), arguments.at(1).value<QImage>(),
                    arguments.at(2).value<CoverReader::Source>()});
    return out;
}

// Builds the data URI that player art can take, with the bytes base64-encoded.
QString dataUri(const QByteArray& bytes, const char* type = "image/png")
{
    return QStringLiteral("data:%1;base64,%2").arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
}

// The CRC-32 in reflected, bit-by-bit form that PNG chunks end with. It starts from all ones and
// inverts at the end.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    using TagBuilders::BigEndian;
    // The length covers the data alone, and the CRC covers type and data. This keeps each chunk
    // well formed, so a refusal comes from the size the header states.
    return BigEndian(static_cast<quint32>(data.size()), 4) + type + data + BigEndian(crc32(type + data), 4);
}

// A well-formed PNG whose header promises `width` x `height`, with a few bytes of pixel data.
QByteArray pngHeader(quint32 width, quint32 height)
{
    using TagBuilders::BigEndian;
    // Width and height are written big-endian, followed by the header's five remaining fixed
    // bytes.
    const QByteArray ihdr = BigEndian(width, 4) + BigEndian(height, 4) + QByteArray("\x08\x02\0\0\0", 5);
    // qCompress puts a 4-byte length in front of its zlib stream, and mid(4) strips it so that
    // IDAT holds a plain zlib stream. 64 bytes of pixels are far short of what 20000 x 20000
    // needs.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + pngChunk("IEND", {});
}

// The picture's colour in its middle is near `colour` (JPEG is lossy).
bool hasColour(const QImage& image, QColor colour)
{
    // The middle pixel is sampled. Each channel must differ by less than 16, for example 240
    // against 255 passes but 239 fails.
    const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
    return qAbs(seen.red() - colour.red()) < 16 && qAbs(seen.green() - colour.green()) < 16 &&
           qAbs(seen.blue() - colour.blue()) < 16;
}

}  // namespace

// Lets Source travel in QVariant, which QFETCH, the data columns and the spy's value<>() need.
Q_DECLARE_METATYPE(CoverReader::Source)

class CoverReaderTest : public QObject {
    Q_OBJECT

private:
    // Holds every file that initTestCase writes, for as long as the test object lives.
    QTemporaryDir m_dir;
    QString m_songWithCover;
    QString m_songWithout;
    QString m_artFile;

    // Without an argument, every reader shares the "cache" folder under m_dir, and tests that
    // count cache files pass a folder of their own.
    CoverReader::Options options(const QString& cache = QString())
    {
        CoverReader::Options result;
        result.web = {300, 5000, 1 << 20};
        result.cacheFolder = cache.isEmpty() ? m_dir.filePath("cache") : cache;
        return result;
    }

private slots:
    // Builds the fixtures once for all cases. The rows expect red from the embedded front cover
    // and green from art.png.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_songWithCover = TagBuilders::WriteFile(m_dir, "with cover.mp3", mp3(3, decoyThenFront(3)));
        m_songWithout = TagBuilders::WriteFile(m_dir, "without.mp3", TagBuilders::Audio(4000));
        m_artFile = TagBuilders::WriteFile(m_dir, "art.png", otherPng());
        TagBuilders::WriteFile(m_dir, "page.html", "<html><body>Not a picture</body></html>");
        TagBuilders::WriteFile(m_dir, "huge.png", pngHeader(20000, 20000));
        // Where named pipes are missing, the rows naming pipe.png point at a file that is absent,
        // and they expect None either way.
        if (SystemTraits::hasNamedPipes())
            QVERIFY(SystemTraits::makeNamedPipe(m_dir.filePath("pipe.png")));
        // Cut inside the front cover: its JPEG has lost its end.
        const QByteArray song = mp3(3, {{kFrontCover, "image/jpeg", frontJpeg()}});
        // The song is cut halfway through its front cover's JPEG bytes, so the tag is found but
        // its picture cannot be decoded.
        TagBuilders::WriteFile(m_dir, "cut picture.mp3", song.left(song.indexOf(frontJpeg()) + frontJpeg().size() / 2));
    }

    void readsTheFirstSourceThatHasACover_data()
    {
        QTest::addColumn<QString>("song");
        QTest::addColumn<QString>("artUrl");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<bool>("player");
        QTest::addColumn<CoverReader::Source>("source");
        QTest::addColumn<QColor>("colour");
        using S = CoverReader::Source;
        const QString art = QUrl::fromLocalFile(m_dir.filePath("art.png")).toString();
        const QString song = m_dir.filePath("with cover.mp3");
        const QString bare = m_dir.filePath("without.mp3");
        // An invalid colour tells the test to skip the colour check.
        const QColor none;
        QTest::newRow("embedded first") << song << art << true << true << S::Embedded << QColor(Qt::red);
        QTest::newRow("embedded off") << song << art << false << true << S::Player << QColor(Qt::green);
        QTest::newRow("no embedded cover: player file")
            << bare << art << true << true << S::Player << QColor(Qt::green);
        QTest::newRow("player data uri") << bare << dataUri(otherPng()) << true << true << S::Player
                                         << QColor(Qt::green);
        QTest::newRow("player off") << bare << art << true << false << S::None << none;
        QTest::newRow("both off") << song << art << false << false << S::None << none;
        QTest::newRow("stream without art") << "https://radio.example.org/stream"
                                            << "" << true << true << S::None << none;
        QTest::newRow("missing song, missing art")
            << m_dir.filePath("gone.mp3") << QUrl::fromLocalFile(m_dir.filePath("gone.png")).toString() << true << true
            << S::None << none;
        QTest::newRow("cut embedded picture")
            << m_dir.filePath("cut picture.mp3") << "" << true << true << S::None << none;
        QTest::newRow("song is a pipe, art a folder")
            << m_dir.filePath("pipe.png") << QUrl::fromLocalFile(m_dir.path()).toString() << true << true << S::None
            << none;
        QTest::newRow("art is a pipe") << bare << QUrl::fromLocalFile(m_dir.filePath("pipe.png")).toString() << true
                                       << true << S::None << none;
        // A file that never ends. The row expects None within the wait, not a read without limit.
        QTest::newRow("art is /dev/zero") << bare << "file:///dev/zero" << true << true << S::None << none;
        QTest::newRow("art is html") << bare << QUrl::fromLocalFile(m_dir.filePath("page.html")).toString() << true
                                     << true << S::None << none;
        QTest::newRow("art promises 20000 x 20000")
            << bare << QUrl::fromLocalFile(m_dir.filePath("huge.png")).toString() << true << true << S::None << none;
        QTest::newRow("invalid data uri") << bare << "data:image/png;base64,***" << true << true << S::None << none;
        // 40 MiB of base64 text, expected to give None.
        QTest::newRow("huge data uri") << bare << "data:image/png;base64," + QString(40 * 1024 * 1024, 'A') << true
                                       << true << S::None << none;
    }

    void readsTheFirstSourceThatHasACover()
    {
        QFETCH(QString, song);
        QFETCH(QString, artUrl);
        QFETCH(bool, embedded);
        QFETCH(bool, player);
        QFETCH(CoverReader::Source, source);
        QFETCH(QColor, colour);
        CoverReader reader(options());
        QSignalSpy spy(&reader, &CoverReader::coverRead);
        // The generation is passed through unchanged, so 42 must come back.
        reader.request(42, song, artUrl, embedded, player);
        const QList<Answer> got = answers(spy, 1);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].generation, 42ULL);
        QCOMPARE(got[0].source, source);
        // The image is null exactly when the source is None.
        QCOMPARE(got[0].image.isNull(), source == CoverReader::Source::None);
        if (colour.isValid())
            QVERIFY(hasColour(got[0].image, colour));
    }

    void webArtIsFetchedOnceThenCached()
    {
        WebStandIn web;
        QVERIFY(web.isListening());
        web.route("/art.png", {200, "image/png", otherPng()});
        const QString url = QString::fromLatin1(web.base() + "/art.png");
        const QString cache = m_dir.filePath("web-cache");
        {
            // The first reader lives in its own scope and is gone before the second is made, so
            // the second can only find the picture in the cache folder.
            CoverReader reader(options(cache));
            QSignalSpy spy(&reader, &CoverReader::coverRead);
            reader.request(1, m_songWithout, url, true, true);
            const QList<Answer> got = answers(spy, 1);
            QCOMPARE(got.size(), 1);
            QCOMPARE(got[0].source, CoverReader::Source::Player);
            QVERIFY(hasColour(got[0].image, Qt::green));
        }
        // One fetch and one cache file after the first reader.
        QCOMPARE(web.requests().size(), 1);
        QCOMPARE(QDir(cache).entryList(QDir::Files).size(), 1);
        // The next time the server is gone, and the cache answers.
        web.route("/art.png", {404, "text/html", "<html>gone</html>"});
        CoverReader reader(options(cache));
        QSignalSpy spy(&reader, &CoverReader::coverRead);
        reader.request(2, m_songWithout, url, true, true);
        const QList<Answer> got = answers(spy, 1);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].source, CoverReader::Source::Player);
        // The route now gives 404, yet the answer is Player and the server's count stays at 1, so
        // the picture came from the cache.
        QCOMPARE(web.requests().size(), 1);
    }

    void badWebArtGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("html page") << QByteArray("/page");
        QTest::newRow("picture type, html body") << QByteArray("/fake.jpg");
        QTest::newRow("hangs") << QByteArray("/hang.jpg");
    }

    void badWebArtGivesNothing()
    {
        QFETCH(QByteArray, path);
        WebStandIn web;
        web.route("/page", {200, "text/html", "<html><body>Sign in</body></html>"});
        web.route("/fake.jpg", {200, "image/jpeg", "<html><body>Sign in</body></html>"});
        // The hang route never answers. That row ends only through the reader's own limits, within
        // the 10 s that answers() waits.
        web.route("/hang.jpg", {200, "image/jpeg", {}, true});
        const QString cache = m_dir.filePath("bad-web-cache");
        CoverReader reader(options(cache));
        QSignalSpy spy(&reader, &CoverReader::coverRead);
        reader.request(5, m_songWithout, QString::fromLatin1(web.base() + path), true, true);
        const QList<Answer> got = answers(spy, 1);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].source, CoverReader::Source::None);
        // Nothing is cached from a reply that did not decode.
        QVERIFY(QDir(cache).entryList(QDir::Files).isEmpty());
    }

    void newerRequestCutsTheOlderShort()
    {
        WebStandIn web;
        web.route("/hang.jpg", {200, "image/jpeg", {}, true});
        CoverReader reader(options());
        QSignalSpy spy(&reader, &CoverReader::coverRead);
        reader.request(1, m_songWithout, QString::fromLatin1(web.base() + "/hang.jpg"), true, true);
        // Let the first request reach its fetch before the song changes.
        QTRY_COMPARE(web.requests().size(), 1);
        reader.request(2, m_songWithCover, "", true, true);
        const QList<Answer> got = answers(spy, 2);
        QCOMPARE(got.size(), 2);
        // The first request is answered, with None, before the second request's embedded cover.
        QCOMPARE(got[0].generation, 1ULL);
        QCOMPARE(got[0].source, CoverReader::Source::None);
        QCOMPARE(got[1].generation, 2ULL);
        QCOMPARE(got[1].source, CoverReader::Source::Embedded);
    }

    // Twenty requests are sent back to back without waiting for answers.
    void everyRequestIsAnsweredOnce()
    {
        CoverReader reader(options());
        QSignalSpy spy(&reader, &CoverReader::coverRead);
        for (quint64 generation = 1; generation <= 20; ++generation)
            reader.request(generation, m_songWithCover, dataUri(otherPng()), true, true);
        const QList<Answer> got = answers(spy, 20);
        QCOMPARE(got.size(), 20);
        QSet<quint64> generations;
        for (const Answer& answer : got)
            generations.insert(answer.generation);
        // Twenty answers with twenty distinct generations means each request was answered exactly
        // once. Earlier ones may have been cut short, so only the last is checked.
        QCOMPARE(generations.size(), 20);
        // The last one stands: its answer is a cover.
        const auto last = std::find_if(got.begin(), got.end(), [](const Answer& a) { return a.generation == 20; });
        QCOMPARE(last->source, CoverReader::Source::Embedded);
    }

    void decodeImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("jpeg") << frontJpeg() << QSize(16, 16);
        QTest::newRow("png") << otherPng() << QSize(20, 10);
        // 6000 x 30 is reduced to a width of 4096 with its aspect kept: 30 × 4096 / 6000 = 20.48,
        // which gives 20.
        QTest::newRow("wide png is reduced") << picture("PNG", Qt::gray, 6000, 30) << QSize(4096, 20);
        // A refused input comes back as a null image, whose size is 0 x 0.
        QTest::newRow("empty") << QByteArray() << QSize(0, 0);
        QTest::newRow("html") << QByteArray("<html><body>Sign in</body></html>") << QSize(0, 0);
        QTest::newRow("truncated jpeg") << frontJpeg().left(frontJpeg().size() - 40) << QSize(0, 0);
        QTest::newRow("png header promising 20000 x 20000") << pngHeader(20000, 20000) << QSize(0, 0);
    }

    void decodeImage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QImage image = CoverReader::decodeImage(bytes);
        QCOMPARE(image.size(), size);
        // For the oversized header, QImageReader is also checked to read 20000 x 20000. This shows
        // that the bytes parse and that the refusal comes from the stated size.
        if (QTest::currentDataTag() == QByteArray("png header promising 20000 x 20000")) {
            // Refused for what its header says, which a reader does see.
            QBuffer buffer(&bytes);
            QCOMPARE(QImageReader(&buffer).size(), QSize(20000, 20000));
        }
    }
};

ORVELLA_TEST(CoverReaderTest)
#include "tst_CoverReader.moc"
