// The cover resolver on stand-in steps: their order, a newer song cancelling an older one, late answers
// dropped, hung steps left behind, and the player's art changing under an answered song.
#include "cover/CoverResolver.h"

#include "TestRegistry.h"
#include "WebStandIn.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(CoverResolver::Result)
Q_DECLARE_METATYPE(CoverResolver::Fault)

namespace {

using Source = CoverResolver::Source;
using Answer = CoverResolver::Answer;

QImage pictureOf(QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

Answer found(Source source, QRgb colour = 0xff112233)
{
    Answer answer;
    answer.result = {pictureOf(colour), source, QStringLiteral("/x")};
    return answer;
}

// A gate a step waits at until the test opens it (or the step is cancelled).
struct Gate {
    QSemaphore opened;
    std::atomic<int> waiting{0};
    std::atomic<bool> sawCancel{false};

    void pass(const CoverResolver::Cancelled& cancelled)
    {
        ++waiting;
        while (!opened.tryAcquire(1, 5)) {
            if (cancelled())
                sawCancel = true;
        }
        opened.release();
    }
    void open() { opened.release(); }
};

// Records every step that ran, in order.
struct Trace {
    std::mutex mutex;
    QStringList ran;
    void add(const QString& name)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ran.append(name);
    }
    QStringList taken()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return ran;
    }
};

CoverResolver::Step step(Source source, std::shared_ptr<Trace> trace, bool finds, QString name)
{
    return {
        source,
        [trace, finds, name, source](const CoverResolver::Song&, const QByteArray*, const CoverResolver::Cancelled&) {
            trace->add(name);
            return finds ? found(source) : Answer{};
        },
        name};
}

struct Rig {
    explicit Rig(CoverResolver::Options options = {})
        : resolver(options)
        , resolved(&resolver, &CoverResolver::resolved)
        , shown(&resolver, &CoverResolver::shown)
        , faults(&resolver, &CoverResolver::faulted)
    {
    }
    CoverResolver::Result lastResolved() const
    {
        return resolved.isEmpty() ? CoverResolver::Result{} : resolved.last().at(1).value<CoverResolver::Result>();
    }
    CoverResolver resolver;
    QSignalSpy resolved;
    QSignalSpy shown;
    QSignalSpy faults;
};

CoverResolver::Song song(const QString& file, const QString& art = {})
{
    return {file, art, {}, {}, true};
}

}  // namespace

class CoverResolverTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<CoverResolver::Result>();
        qRegisterMetaType<CoverResolver::Fault>();
    }

    // The first step that finds a picture answers; the steps after it never run.
    void theFirstStepThatFindsAnswers_data()
    {
        QTest::addColumn<QString>("finding");  // which steps find: f(older) e(mbedded) p(layer) n(o-cover)
        QTest::addColumn<Source>("source");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("folder") << "fepn" << Source::Folder << QStringList{"folder"};
        QTest::newRow("inside the file") << "epn" << Source::Embedded << QStringList{"folder", "embedded"};
        QTest::newRow("the player's art") << "pn" << Source::Player << QStringList{"folder", "embedded", "player"};
        QTest::newRow("the no-cover picture")
            << "n" << Source::NoCover << QStringList{"folder", "embedded", "player", "nocover"};
        QTest::newRow("nothing at all") << "" << Source::None << QStringList{"folder", "embedded", "player", "nocover"};
    }
    void theFirstStepThatFindsAnswers()
    {
        QFETCH(QString, finding);
        QFETCH(Source, source);
        QFETCH(QStringList, ran);
        Rig rig;
        auto trace = std::make_shared<Trace>();
        rig.resolver.setSteps({step(Source::Folder, trace, finding.contains('f'), QStringLiteral("folder")),
                               step(Source::Embedded, trace, finding.contains('e'), QStringLiteral("embedded")),
                               step(Source::Player, trace, finding.contains('p'), QStringLiteral("player")),
                               step(Source::NoCover, trace, finding.contains('n'), QStringLiteral("nocover"))});
        rig.resolver.resolve(7, song(QStringLiteral("/m/a/01.mp3")));
        QVERIFY(rig.resolver.isBusy());
        QTRY_COMPARE(rig.resolved.size(), 1);
        QCOMPARE(rig.resolved.first().at(0).toULongLong(), 7u);
        QCOMPARE(rig.lastResolved().source, source);
        QCOMPARE(trace->taken(), ran);
        QVERIFY(!rig.resolver.isBusy());
        QTest::qWait(20);
        QCOMPARE(rig.resolved.size(), 1);  // once
    }

    // A step's faults are reported and the next step still runs.
    void aFailingStepFallsThrough()
    {
        Rig rig;
        rig.resolver.setSteps({{Source::Folder,
                                [](const CoverResolver::Song& s, const QByteArray*, const CoverResolver::Cancelled&) {
                                    Answer answer;
                                    answer.faults.append({999, QStringLiteral("Error loading picture ") + s.file,
                                                          QStringLiteral("p"), QStringLiteral("/m/a/")});
                                    return answer;
                                },
                                {}},
                               step(Source::NoCover, std::make_shared<Trace>(), true, QStringLiteral("nocover"))});
        rig.resolver.resolve(1, song(QStringLiteral("/m/a/01.mp3")));
        QTRY_COMPARE(rig.resolved.size(), 1);
        QCOMPARE(rig.lastResolved().source, Source::NoCover);
        QCOMPARE(rig.faults.size(), 1);
        QCOMPARE(rig.faults.first().at(0).value<CoverResolver::Fault>().number, 999);
    }

    // A newer song cancels the older one: its step sees the cancel, its late answer is dropped, and the
    // newer song is answered without waiting for it.
    void aNewerSongDropsTheOlderOne()
    {
        Rig rig(CoverResolver::Options{{}, 60000, 16});
        auto gate = std::make_shared<Gate>();
        rig.resolver.setSteps(
            {{Source::Folder,
              [gate](const CoverResolver::Song& s, const QByteArray*, const CoverResolver::Cancelled& cancelled) {
                  if (s.file.contains(QLatin1String("slow")))
                      gate->pass(cancelled);
                  return found(Source::Folder, s.file.contains(QLatin1String("slow")) ? 0xffff0000 : 0xff00ff00);
              },
              {}}});
        rig.resolver.resolve(1, song(QStringLiteral("/m/slow/01.mp3")));
        QTRY_COMPARE(gate->waiting.load(), 1);
        rig.resolver.resolve(2, song(QStringLiteral("/m/fast/01.mp3")));
        QTRY_COMPARE(rig.resolved.size(), 1);  // long before the step time of a minute
        QCOMPARE(rig.resolved.first().at(0).toULongLong(), 2u);
        QTRY_VERIFY(gate->sawCancel.load());
        gate->open();
        QTest::qWait(50);
        QCOMPARE(rig.resolved.size(), 1);
        QCOMPARE(rig.lastResolved().picture.pixel(0, 0), 0xff00ff00);
    }

    // Reads hung on a dead share keep their threads; each later song still gets an answer, from a step that
    // is given up after the step time and from the steps after it.
    void hungStepsAreLeftBehind()
    {
        Rig rig(CoverResolver::Options{{}, 100, 4});
        auto gate = std::make_shared<Gate>();
        auto trace = std::make_shared<Trace>();
        rig.resolver.setSteps({{Source::Folder,
                                [gate](const CoverResolver::Song&, const QByteArray*, const CoverResolver::Cancelled&) {
                                    gate->pass([] { return false; });  // deaf to the cancel, as a hung read is
                                    return found(Source::Folder);
                                },
                                QStringLiteral("SearchImageFile")},
                               step(Source::NoCover, trace, true, QStringLiteral("nocover"))});
        for (quint64 generation = 1; generation <= 3; ++generation) {
            rig.resolver.resolve(generation, song(QStringLiteral("/net/album%1/01.mp3").arg(generation)));
            QTRY_COMPARE(rig.resolved.size(), static_cast<int>(generation));
            QCOMPARE(rig.resolved.last().at(0).toULongLong(), generation);
            QCOMPARE(rig.lastResolved().source, Source::NoCover);
        }
        QCOMPARE(rig.faults.size(), 3);
        const auto fault = rig.faults.first().at(0).value<CoverResolver::Fault>();
        QCOMPARE(fault.procedure, QStringLiteral("SearchImageFile"));
        QCOMPARE(fault.folder, QStringLiteral("/net/album1/"));
        // With every worker held, a song is still answered (its steps are skipped with a fault each).
        rig.resolver.resolve(4, song(QStringLiteral("/net/album4/01.mp3")));
        QTRY_COMPARE(rig.resolved.size(), 4);
        gate->open();
    }

    // New art for a song already answered: it replaces the player's picture or the no-cover picture, never
    // one from the folder; art that brings nothing leaves the no-cover picture alone and takes the player's
    // picture away; an answer for art that has been replaced meanwhile is dropped.
    void artChangesAfterTheAnswer_data()
    {
        QTest::addColumn<QString>("firstArt");
        QTest::addColumn<bool>("folderPicture");
        QTest::addColumn<QString>("newArt");
        QTest::addColumn<int>("shown");
        QTest::addColumn<Source>("shownSource");
        QTest::newRow("no cover, then art") << "" << false << "green" << 1 << Source::Player;
        QTest::newRow("folder stays") << "" << true << "green" << 0 << Source::None;
        QTest::newRow("art replaced") << "red" << false << "green" << 1 << Source::Player;
        QTest::newRow("art gone") << "red" << false << "" << 1 << Source::NoCover;
        QTest::newRow("no cover, still nothing") << "" << false << "broken" << 0 << Source::None;
    }
    void artChangesAfterTheAnswer()
    {
        QFETCH(QString, firstArt);
        QFETCH(bool, folderPicture);
        QFETCH(QString, newArt);
        QFETCH(int, shown);
        QFETCH(Source, shownSource);
        Rig rig;
        auto trace = std::make_shared<Trace>();
        const auto art = [](const CoverResolver::Song& s, const QByteArray*, const CoverResolver::Cancelled&) {
            if (s.artUrl == QLatin1String("green"))
                return found(Source::Player, 0xff00ff00);
            if (s.artUrl == QLatin1String("red"))
                return found(Source::Player, 0xffff0000);
            return Answer{};
        };
        rig.resolver.setSteps({step(Source::Folder, trace, folderPicture, QStringLiteral("folder")),
                               {Source::Player, art, {}},
                               step(Source::NoCover, trace, true, QStringLiteral("nocover"))});
        rig.resolver.resolve(3, song(QStringLiteral("/m/a/01.mp3"), firstArt));
        QTRY_COMPARE(rig.resolved.size(), 1);
        rig.resolver.artChanged(3, newArt);
        rig.resolver.artChanged(2, QStringLiteral("red"));  // an older song's art means nothing
        QTRY_VERIFY(!rig.resolver.isBusy());
        QTest::qWait(20);
        QCOMPARE(rig.shown.size(), shown);
        QCOMPARE(rig.resolved.size(), 1);
        if (shown > 0) {
            QCOMPARE(rig.shown.last().at(0).toULongLong(), 3u);
            QCOMPARE(rig.shown.last().at(1).value<CoverResolver::Result>().source, shownSource);
        }
    }

    // Art sent twice for one song while its first art is still being read: the second wins, the first one's
    // late "nothing" is dropped, and the song is answered once, with the second art.
    void secondArtWhileTheFirstIsRead()
    {
        Rig rig(CoverResolver::Options{{}, 60000, 16});
        auto gate = std::make_shared<Gate>();
        auto trace = std::make_shared<Trace>();
        rig.resolver.setSteps(
            {{Source::Player,
              [gate](const CoverResolver::Song& s, const QByteArray*, const CoverResolver::Cancelled& cancelled) {
                  if (s.artUrl == QLatin1String("slow")) {
                      gate->pass(cancelled);
                      return Answer{};
                  }
                  return found(Source::Player, 0xff00ff00);
              },
              {}},
             step(Source::NoCover, trace, true, QStringLiteral("nocover"))});
        rig.resolver.resolve(5, song(QStringLiteral("http://radio.example/stream"), QStringLiteral("slow")));
        QTRY_COMPARE(gate->waiting.load(), 1);
        rig.resolver.artChanged(5, QStringLiteral("good"));
        QTRY_COMPARE(rig.resolved.size(), 1);
        gate->open();
        QTest::qWait(50);
        QCOMPARE(rig.resolved.size(), 1);
        QCOMPARE(rig.lastResolved().source, Source::Player);
        QCOMPARE(rig.shown.size(), 0);
        QVERIFY(trace->taken().isEmpty());  // the no-cover picture never came in between
    }

    // A step that asks for a web address is run again with what came back (nothing when the fetch failed).
    void aStepMayAskForAFetch()
    {
        WebStandIn web;
        QVERIFY(web.isListening());
        web.route("/art.jpg", {200, "image/jpeg", WebStandIn::jpeg(), false, false});
        Rig rig;
        auto bodies = std::make_shared<std::atomic<int>>(0);
        rig.resolver.setSteps(
            {{Source::Player,
              [bodies](const CoverResolver::Song& s, const QByteArray* fetched, const CoverResolver::Cancelled&) {
                  Answer answer;
                  if (fetched == nullptr) {
                      answer.fetch = s.artUrl;
                      return answer;
                  }
                  if (!fetched->isEmpty()) {
                      ++*bodies;
                      return found(Source::Player);
                  }
                  return answer;
              },
              {}}});
        rig.resolver.resolve(1, song({}, QString::fromLatin1(web.base() + "/art.jpg")));
        QTRY_COMPARE(rig.resolved.size(), 1);
        QCOMPARE(rig.lastResolved().source, Source::Player);
        QCOMPARE(bodies->load(), 1);
        rig.resolver.resolve(2, song({}, QString::fromLatin1(web.base() + "/missing.jpg")));
        QTRY_COMPARE(rig.resolved.size(), 2);
        QCOMPARE(rig.lastResolved().source, Source::None);
    }

    // The player's web art is fetched within its step's time: a server that answers late or never gives the
    // song the no-cover picture after the step's time (not the older song's cover for the fetch's minute), and
    // no fault; art that comes later takes the no-cover picture's place, unless a newer song or newer art came
    // first. The fetch itself may take ten minutes: only the step's time tells when the song is answered.
    void webArtWithinTheStepsTime_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("the art comes late") << "release" << 1 << 0xff00ff00;
        QTest::newRow("the server hangs up") << "close" << 0 << 0u;
        QTest::newRow("a newer song first") << "new song" << 0 << 0u;
        QTest::newRow("newer art first") << "new art" << 1 << 0xffff0000;
    }
    void webArtWithinTheStepsTime()
    {
        QFETCH(QString, then);
        QFETCH(int, shown);
        QFETCH(QRgb, colour);
        WebStandIn web;
        QVERIFY(web.isListening());
        WebStandIn::Route held{200, "image/jpeg", WebStandIn::jpeg(), false, false, true};
        if (then == QLatin1String("close"))
            held = {404, "text/html", "<html><body>Not found</body></html>", false, false, true};
        web.route("/art.jpg", held);
        Rig rig(CoverResolver::Options{{600000, 600000, 1 << 20}, 1000, 16});
        auto trace = std::make_shared<Trace>();
        rig.resolver.setSteps(
            {{Source::Player,
              [](const CoverResolver::Song& s, const QByteArray* fetched, const CoverResolver::Cancelled&) {
                  Answer answer;
                  if (s.artUrl == QLatin1String("red"))
                      return found(Source::Player, 0xffff0000);
                  if (fetched == nullptr && s.artUrl.startsWith(QLatin1String("http")))
                      answer.fetch = s.artUrl;
                  else if (fetched != nullptr && !fetched->isEmpty())
                      return found(Source::Player, 0xff00ff00);
                  return answer;
              },
              {}},
             step(Source::NoCover, trace, true, QStringLiteral("nocover"))});
        rig.resolver.resolve(
            1, song(QStringLiteral("http://radio.example/stream"), QString::fromLatin1(web.base() + "/art.jpg")));
        QTRY_COMPARE_WITH_TIMEOUT(rig.resolved.size(), 1, 30000);
        QCOMPARE(rig.lastResolved().source, Source::NoCover);
        QVERIFY(!rig.resolver.isBusy());
        QTRY_COMPARE(web.requests().size(), 1);
        if (then == QLatin1String("new song"))
            rig.resolver.resolve(2, song(QStringLiteral("/m/b/01.mp3")));
        else if (then == QLatin1String("new art"))
            rig.resolver.artChanged(1, QStringLiteral("red"));
        QTRY_COMPARE(rig.resolved.size(), then == QLatin1String("new song") ? 2 : 1);
        QTRY_VERIFY(!rig.resolver.isBusy());
        web.release("/art.jpg");
        if (shown > 0) {
            QTRY_COMPARE(rig.shown.size(), shown);
            QCOMPARE(rig.shown.last().at(0).toULongLong(), 1u);
            const auto result = rig.shown.last().at(1).value<CoverResolver::Result>();
            QCOMPARE(result.source, Source::Player);
            QCOMPARE(result.picture.pixel(0, 0), colour);
        }
        // Whatever the server's answer may still bring comes within a moment of this loopback.
        QTest::qWait(300);
        QTRY_VERIFY(!rig.resolver.isBusy());
        QCOMPARE(rig.shown.size(), shown);
        QCOMPARE(rig.faults.size(), 0);
    }

    // Later pictures of an answered song (the web search's) come through show(); one for an older song is
    // dropped.
    void laterPicturesOfTheSameSong()
    {
        Rig rig;
        rig.resolver.setSteps({step(Source::NoCover, std::make_shared<Trace>(), true, QStringLiteral("n"))});
        rig.resolver.resolve(1, song(QStringLiteral("/m/a/01.mp3")));
        QTRY_COMPARE(rig.resolved.size(), 1);
        auto gate = std::make_shared<Gate>();
        rig.resolver.show(1, [gate](const CoverResolver::Cancelled& cancelled) {
            gate->pass(cancelled);
            return found(Source::Web);
        });
        QTRY_COMPARE(gate->waiting.load(), 1);
        rig.resolver.resolve(2, song(QStringLiteral("/m/b/01.mp3")));
        gate->open();
        QTRY_COMPARE(rig.resolved.size(), 2);
        QTRY_VERIFY(!rig.resolver.isBusy());
        QCOMPARE(rig.shown.size(), 0);
        rig.resolver.show(2, [](const CoverResolver::Cancelled&) { return found(Source::Web); });
        QTRY_COMPARE(rig.shown.size(), 1);
        QCOMPARE(rig.resolver.answeredSource(), Source::Web);
    }
};

ORVELLA_TEST(CoverResolverTest)
#include "tst_CoverResolver.moc"
