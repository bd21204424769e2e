// The pure pieces of the MPRIS link: the classic player's commands as MPRIS calls, the volume step, and how
// long one poll's answers serve again.
#include "TestRegistry.h"

#include "player/PlayerControl.h"
#include "player/mpris/MprisCommands.h"
#include "player/mpris/MprisVolume.h"
#include "player/mpris/PollCache.h"

#include <QtTest>

#include <memory>

using Kind = MprisCommands::Action::Kind;
// Lets QTest hold Kind values in a data column and read them with QFETCH; without it,
// addColumn<Kind> would not compile.
Q_DECLARE_METATYPE(MprisCommands::Action::Kind)

class MprisCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void commandMap_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("target");  // interface.method, or the property adjusted
        QTest::addColumn<QVariant>("argument");
        // Both prefixes end in a dot, so a row names just the method, and commandMap joins
        // interface and method with a dot to compare them.
        const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player.");
        const QString root = QStringLiteral("org.mpris.MediaPlayer2.");
        QTest::newRow("previous") << 40044 << Kind::Call << player + "Previous" << QVariant();
        QTest::newRow("play") << 40045 << Kind::Call << player + "Play" << QVariant();
        QTest::newRow("pause") << 40046 << Kind::Call << player + "Pause" << QVariant();
        QTest::newRow("stop") << 40047 << Kind::Call << player + "Stop" << QVariant();
        QTest::newRow("next") << 40048 << Kind::Call << player + "Next" << QVariant();
        QTest::newRow("volume up") << 40058 << Kind::Adjust << "Volume" << QVariant();
        QTest::newRow("volume down") << 40059 << Kind::Adjust << "Volume" << QVariant();
        // Rewind and fast forward give the same Seek call and differ only in the sign of the
        // kSeekStepUs argument.
        QTest::newRow("rewind") << int(PlayerControl::kCmdRewind) << Kind::Call << player + "Seek"
                                << QVariant(-MprisCommands::kSeekStepUs);
        QTest::newRow("fast forward") << int(PlayerControl::kCmdFastForward) << Kind::Call << player + "Seek"
                                      << QVariant(MprisCommands::kSeekStepUs);
        QTest::newRow("shuffle") << int(PlayerControl::kCmdToggleShuffle) << Kind::Adjust << "Shuffle" << QVariant();
        QTest::newRow("jump to file") << int(PlayerControl::kCmdJumpToFile) << Kind::Call << root + "Raise" << QVariant();
        QTest::newRow("quit") << 40001 << Kind::Call << root + "Quit" << QVariant();
        // An unknown command gives Kind::None and no argument; its target is not compared.
        QTest::newRow("unknown") << 12345 << Kind::None << "" << QVariant();
    }

    // Only the field each kind uses is compared: interface and method for a call, property for an
    // adjustment; argument is compared for every row.
    void commandMap()
    {
        QFETCH(int, command);
        QFETCH(Kind, kind);
        QFETCH(QString, target);
        QFETCH(QVariant, argument);
        const MprisCommands::Action action = MprisCommands::forCommand(command);
        QCOMPARE(action.kind, kind);
        if (kind == Kind::Call)
            QCOMPARE(action.interface + QLatin1Char('.') + action.method, target);
        if (kind == Kind::Adjust)
            QCOMPARE(action.property, target);
        QCOMPARE(action.argument, argument);
    }

    void adjustments_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QVariant>("current");
        QTest::addColumn<QVariant>("next");
        const int up = PlayerControl::kCmdVolumeUp;
        const int down = PlayerControl::kCmdVolumeDown;
        QTest::newRow("up a step") << up << QVariant(0.5) << QVariant(0.55);
        // From 0.98, a step of 0.05 would pass 1.0, so the result stops at 1.0.
        QTest::newRow("up to the top") << up << QVariant(0.98) << QVariant(1.0);
        // A volume the user raised beyond 100 % elsewhere is not lowered by a step up.
        QTest::newRow("up beyond the top") << up << QVariant(1.5) << QVariant();
        QTest::newRow("down a step") << down << QVariant(0.5) << QVariant(0.45);
        // A volume above 1.0 drops straight to 1.0 rather than by one step.
        QTest::newRow("down from beyond the top") << down << QVariant(1.5) << QVariant(1.0);
        // From 0.02, a step would go below zero, so the result stops at 0.0.
        QTest::newRow("down to silence") << down << QVariant(0.02) << QVariant(0.0);
        // With no current value there is nothing to adjust, so the result is invalid.
        QTest::newRow("no value") << up << QVariant() << QVariant();
        QTest::newRow("shuffle on") << int(PlayerControl::kCmdToggleShuffle) << QVariant(false) << QVariant(true);
        // Shuffle toggles only a bool, so an int current value gives no result.
        QTest::newRow("shuffle, no bool") << int(PlayerControl::kCmdToggleShuffle) << QVariant(1) << QVariant();
    }

    void adjustments()
    {
        QFETCH(int, command);
        QFETCH(QVariant, current);
        QFETCH(QVariant, next);
        const QVariant adjusted = MprisCommands::adjusted(command, current);
        // Validity must agree first, so a row expecting nothing fails if any value comes back.
        QCOMPARE(adjusted.isValid(), next.isValid());
        if (next.typeId() == QMetaType::Double)
            QVERIFY2(std::abs(adjusted.toDouble() - next.toDouble()) < 1e-9, qPrintable(adjusted.toString()));
        else if (next.isValid())
            QCOMPARE(adjusted, next);
    }

    void pollAnswersServeWithinOnePollOnly()
    {
        // The clock is shared, so the lambda given to PollCache sees every later change the test
        // makes to *now.
        auto now = std::make_shared<qint64>(1000);
        PollCache cache([now] { return *now; });
        const QString key = PollCache::key("org.mpris.MediaPlayer2.mpv", "org.mpris.MediaPlayer2.Player", "Metadata");
        // Outside a poll nothing is kept.
        cache.remember(key, QVariant(1), *now);
        QVERIFY(!cache.answer(key));

        // begin opens a poll; answers and players remembered from now on serve until kReuseMs has
        // passed or the outermost end is called.
        cache.begin();
        cache.remember(key, QVariant(2), *now);
        cache.rememberPlayer("mpv", "org.mpris.MediaPlayer2.mpv");
        // answer returns a pointer-like entry whose value field holds the remembered variant.
        QCOMPARE(cache.answer(key)->value, std::optional<QVariant>(QVariant(2)));
        QCOMPARE(cache.player("mpv"), std::optional<QString>("org.mpris.MediaPlayer2.mpv"));
        QVERIFY(!cache.player("vlc"));  // another program chooses anew

        *now += PollCache::kReuseMs;
        // Exactly kReuseMs later the entry no longer serves as a fresh answer.
        QVERIFY(!cache.answer(key));                   // too old to serve again
        // With false as the second argument, the stale entry is still returned.
        QVERIFY(cache.answer(key, false) != nullptr);  // still there for what the same question gave
        // A remembered player expires after the same time as answers.
        QVERIFY(!cache.player("mpv"));

        // A nested poll keeps the answers; the outermost end forgets them.
        cache.remember(key, QVariant(3), *now);
        // begin and end nest: the inner end keeps the entries, and only the outer end drops them,
        // stale lookups included.
        cache.begin();
        cache.end();
        QVERIFY(cache.answer(key));
        cache.end();
        QVERIFY(!cache.answer(key, false));
    }
};

ORVELLA_TEST(MprisCommandsTest)
#include "MprisCommandsTest.moc"
