// What keeps the web sources polite and the saved covers sound: the MusicBrainz pace, the back-off after "too
// many requests", the day-long memory of folders that found nothing (on a clock the tests move by hand), and the
// picture check.
#include "web/sources/CoverImageCheck.h"
#include "web/sources/RateLimiter.h"
#include "web/sources/SearchMemory.h"
#include "web/sources/SourceBackOff.h"

#include "TestRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A clock that stands still until a test moves it.
struct ManualClock {
    // Held behind a shared_ptr so every SourceClock handed out reads the same counter that advance
    // moves, including copies kept inside a limiter, back-off or memory.
    std::shared_ptr<qint64> now = std::make_shared<qint64>(1'700'000'000'000);
    SourceClock clock() const
    {
        // The lambda captures the shared_ptr by value, so the counter stays alive after the
        // ManualClock is gone and later advances are still seen.
        return [now = now] { return *now; };
    }
    void advance(qint64 ms) { *now += ms; }
};

// Encodes a solid-colour picture of the given size into bytes in memory, so the image check sees
// real encoded data rather than a QImage.
QByteArray picture(int width, int height, const char* format = "JPG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

quint32 crc32(const QByteArray& bytes)
{
    // Bitwise CRC in the form PNG chunks carry: start from all ones, fold in each byte lowest bit
    // first, and invert at the end.
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims another size, with the header's checksum mended so readers believe it.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // A PNG opens with an 8-byte signature and the IHDR chunk's 4-byte length, so the chunk type
    // sits at offset 12, and type plus 13 data bytes span 17 bytes.
    QByteArray png = picture(300, 300, "PNG");
    QByteArray header = png.mid(12, 17);  // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) {
        // Width and height are big-endian at data offsets 0 and 4, which are header bytes 4–7 and
        // 8–11; 64000 is written as 00 00 FA 00.
        header[4 + i] = char(width >> (24 - 8 * i));
        header[8 + i] = char(height >> (24 - 8 * i));
    }
    // The chunk checksum covers type and data, so a reader that verifies it accepts the forged
    // size.
    const quint32 crc = crc32(header);
    QByteArray crcBytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        crcBytes[i] = char(crc >> (24 - 8 * i));
    // The old checksum occupied bytes 29 to 32, so the rest of the file resumes at 33.
    return png.left(12) + header + crcBytes + png.mid(33);
}

}  // namespace

// Lets Verdict serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CoverImageCheck::Verdict)

class SourcePolitenessTest : public QObject {
    Q_OBJECT
private slots:
    void rateLimiterSpacesRequests();
    void backOffLastsTenMinutes();
    void memoryForgetsAfterADay();
    void memorySurvivesARestart();
    void damagedMemoryIsEmpty_data();
    void damagedMemoryIsEmpty();
    void imageCheck_data();
    void imageCheck();
};

void SourcePolitenessTest::rateLimiterSpacesRequests()
{
    ManualClock time;
    RateLimiter limiter(1000, time.clock());
    // Trace: the first reservation at time 0 is free and books the next slot at 1000; the next two
    // return 1000 and 2000, leaving the slot at 3000, which is 500 ms away after advancing 2500.
    QCOMPARE(limiter.waitMs(), 0);
    QCOMPARE(limiter.reserve(), 0);
    // Two more searches at the same moment queue up one second apart.
    QCOMPARE(limiter.waitMs(), 1000);
    QCOMPARE(limiter.reserve(), 1000);
    QCOMPARE(limiter.reserve(), 2000);
    time.advance(2500);
    QCOMPARE(limiter.waitMs(), 500);
    QCOMPARE(limiter.reserve(), 500);
    // A quiet spell owes nothing later: the next request goes at once.
    time.advance(60'000);
    // After the 500 ms reservation the slot sits at 4000, but the clock is at 62500, so reserve
    // starts from now and returns 0; only then does waitMs show the fresh one-second gap.
    QCOMPARE(limiter.reserve(), 0);
    QCOMPARE(limiter.waitMs(), 1000);
}

void SourcePolitenessTest::backOffLastsTenMinutes()
{
    ManualClock time;
    SourceBackOff backOff(time.clock());
    QVERIFY(!backOff.isLeftOut(CoverSource::MusicBrainz));
    backOff.leaveOut(CoverSource::MusicBrainz);
    QVERIFY(backOff.isLeftOut(CoverSource::MusicBrainz));
    QVERIFY(!backOff.isLeftOut(CoverSource::Deezer));
    // One millisecond short of ten minutes MusicBrainz is still left out with 1 ms to go; at
    // exactly ten minutes it is back, so the end is exclusive. Deezer was never left out, so each
    // source backs off on its own.
    time.advance(10 * 60 * 1000 - 1);
    QVERIFY(backOff.isLeftOut(CoverSource::MusicBrainz));
    QCOMPARE(backOff.remainingMs(CoverSource::MusicBrainz), 1);
    time.advance(1);
    QVERIFY(!backOff.isLeftOut(CoverSource::MusicBrainz));
}

void SourcePolitenessTest::memoryForgetsAfterADay()
{
    QTemporaryDir dir;
    ManualClock time;
    // The file lies in folders that do not exist yet; its existence after the first remember shows
    // that writing creates them.
    const QString file = dir.filePath(QStringLiteral("cache/Orvella/web-search-misses.json"));
    SearchMemory memory(file, time.clock());
    const QString album = QStringLiteral("/music/Artist - Album");
    QVERIFY(!memory.searchedRecently(album));
    QVERIFY(memory.rememberNothingFound(album));
    QVERIFY(QFile::exists(file));
    // A trailing slash names the same folder, while a sibling folder is not matched.
    QVERIFY(memory.searchedRecently(album + QLatin1Char('/')));
    QVERIFY(!memory.searchedRecently(QStringLiteral("/music/Artist - Other")));
    // Remembered until one millisecond before kForgetAfterMs, forgotten at exactly that age.
    time.advance(SearchMemory::kForgetAfterMs - 1);
    QVERIFY(memory.searchedRecently(album));
    time.advance(1);
    QVERIFY(!memory.searchedRecently(album));

    QVERIFY(memory.rememberNothingFound(album));
    // forget reports true for an entry it removed, and the folder reads as unsearched at once.
    QVERIFY(memory.forget(album));
    QVERIFY(!memory.searchedRecently(album));
}

void SourcePolitenessTest::memorySurvivesARestart()
{
    QTemporaryDir dir;
    ManualClock time;
    const QString file = dir.filePath(QStringLiteral("misses.json"));
    {
        SearchMemory memory(file, time.clock());
        QVERIFY(memory.rememberNothingFound(QStringLiteral("/music/a")));
        time.advance(60 * 60 * 1000);
        QVERIFY(memory.rememberNothingFound(QString::fromUtf8("/music/Sigur Rós")));
    }
    // The clock now stands at start plus kForgetAfterMs plus 30 min: "/music/a", remembered at
    // start, is past its age, while the second folder, remembered an hour later, has 30 min left.
    // Its non-ASCII name also shows paths survive the file round trip.
    time.advance(SearchMemory::kForgetAfterMs - 30 * 60 * 1000);
    SearchMemory later(file, time.clock());
    QVERIFY(!later.searchedRecently(QStringLiteral("/music/a")));
    QVERIFY(later.searchedRecently(QString::fromUtf8("/music/Sigur Rós")));
    // Only what is still remembered is written back.
    QVERIFY(later.rememberNothingFound(QStringLiteral("/music/b")));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The closing quote pins the exact JSON key "/music/a".
    QVERIFY(!written.readAll().contains("/music/a\""));
}

void SourcePolitenessTest::damagedMemoryIsEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row is a file that must load as an empty memory: not JSON, cut short, another top-level
    // shape, stamps that are not whole numbers, and a 2 MiB file.
    QTest::newRow("not json") << QByteArray("\x89PNG\r\n garbage");
    QTest::newRow("cut short") << QByteArray(R"({"misses":{"/music/x":17000)");
    QTest::newRow("other shape") << QByteArray(R"(["/music/x"])");
    QTest::newRow("stamp not a number") << QByteArray(R"({"misses":{"/music/x":"yesterday"}})");
    QTest::newRow("stamp not whole") << QByteArray(R"({"misses":{"/music/x":1.5}})");
    QTest::newRow("huge") << QByteArray(2 * 1024 * 1024, ' ');
}

void SourcePolitenessTest::damagedMemoryIsEmpty()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    ManualClock time;
    const QString file = dir.filePath(QStringLiteral("misses.json"));
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(content);
    damaged.close();
    SearchMemory memory(file, time.clock());
    QVERIFY(!memory.searchedRecently(QStringLiteral("/music/x")));
    // And it heals on the next write.
    QVERIFY(memory.rememberNothingFound(QStringLiteral("/music/y")));
    // A fresh SearchMemory reads the file that the write replaced, so the damaged content was
    // overwritten with a readable one.
    QVERIFY(SearchMemory(file, time.clock()).searchedRecently(QStringLiteral("/music/y")));
}

void SourcePolitenessTest::imageCheck_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CoverImageCheck::Verdict>("verdict");
    using V = CoverImageCheck::Verdict;
    // Limits this table pins: 200×200 is the smallest accepted and 199×199 too small; 1300×1000
    // (ratio 1.3) passes while 1301×1000 does not, and 200×800 is refused as not square.
    QTest::newRow("square jpeg") << picture(600, 600) << V::Ok;
    QTest::newRow("smallest") << picture(200, 200, "PNG") << V::Ok;
    QTest::newRow("slightly oblong") << picture(1300, 1000) << V::Ok;
    QTest::newRow("too oblong") << picture(1301, 1000) << V::NotSquare;
    QTest::newRow("banner") << picture(200, 800, "PNG") << V::NotSquare;
    QTest::newRow("thumbnail") << picture(199, 199) << V::TooSmall;
    QTest::newRow("iTunes 100 px") << picture(100, 100) << V::TooSmall;
    // A text body, an empty body and a PNG cut to a third all count as not a picture.
    QTest::newRow("html page") << QByteArray("<!DOCTYPE html><html><body>No cover art found</body></html>")
                               << V::NotAPicture;
    QTest::newRow("empty") << QByteArray() << V::NotAPicture;
    QByteArray cut = picture(600, 600, "PNG");
    cut.truncate(cut.size() / 3);
    QTest::newRow("png cut short") << cut << V::NotAPicture;
    // A header claiming a giant picture is refused before anything is decoded.
    QTest::newRow("giant header") << pngClaiming(64000, 64000) << V::TooLarge;
}

void SourcePolitenessTest::imageCheck()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CoverImageCheck::Verdict, verdict);
    // check takes only the raw bytes, so each verdict rests on the encoded content alone.
    QCOMPARE(CoverImageCheck::check(bytes), verdict);
}

ORVELLA_TEST(SourcePolitenessTest)
#include "tst_SourcePoliteness.moc"
