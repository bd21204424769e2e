// The command line's words: its arguments, the report's CSV lines and the progress texts.
#include "library/FetchCoversCommand.h"
#include "library/FetchProgressText.h"
#include "library/FetchReport.h"

#include "TestRegistry.h"

#include <QtTest>

class FetchTextTest : public QObject {
    Q_OBJECT
private slots:
    void parsesArguments_data();
    void parsesArguments();
    void reportLines_data();
    void reportLines();
    void progressBarFitsTheTerminal();
    void estimateNamesThePace();
    void durations_data();
    void durations();
};

void FetchTextTest::parsesArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("problem");

    // Every argument that is not an option is a folder; --fetch-covers itself is accepted and not
    // taken as a folder.
    QTest::newRow("folders") << QStringList{"--fetch-covers", "/a", "/b"} << QStringList{"/a", "/b"} << "" << false
                             << "";
    // Options may come before --fetch-covers, and --report takes the next argument as its file.
    QTest::newRow("all options") << QStringList{"--dry-run", "--fetch-covers", "--report", "r.csv", "/a"}
                                 << QStringList{"/a"} << "r.csv" << true << "";
    QTest::newRow("report with =") << QStringList{"--fetch-covers", "--report=r.csv", "/a"} << QStringList{"/a"}
                                   << "r.csv" << false << "";
    // After "--" every argument is a folder, even one that starts with dashes.
    QTest::newRow("folder after --") << QStringList{"--fetch-covers", "--", "--odd name"} << QStringList{"--odd name"}
                                     << "" << false << "";
    QTest::newRow("no folder") << QStringList{"--fetch-covers"} << QStringList{} << "" << false << "no folder given";
    // An unknown option is a problem, and the option is named in the message.
    QTest::newRow("unknown option") << QStringList{"--fetch-covers", "--fast", "/a"} << QStringList{} << "" << false
                                    << "unknown option --fast";
    // --report as the last argument and --report= with nothing after it both count as having no
    // file name.
    QTest::newRow("report without file") << QStringList{"--fetch-covers", "/a", "--report"} << QStringList{"/a"} << ""
                                         << false << "--report needs a file name";
    QTest::newRow("empty report name") << QStringList{"--fetch-covers", "/a", "--report="} << QStringList{"/a"} << ""
                                       << false << "--report needs a file name";
}

void FetchTextTest::parsesArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, folders);
    QFETCH(QString, report);
    QFETCH(bool, dryRun);
    QFETCH(QString, problem);
    const FetchCoversCommand::Arguments parsed = FetchCoversCommand::parse(arguments);
    QCOMPARE(parsed.problem, problem);
    // Once parsing reports a problem the other fields are not compared, so problem rows may hold
    // any values in those columns.
    if (!problem.isEmpty())
        return;
    QCOMPARE(parsed.folders, folders);
    QCOMPARE(parsed.report, report);
    QCOMPARE(parsed.dryRun, dryRun);
}

void FetchTextTest::reportLines_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line");
    using Kind = AlbumOutcome::Kind;
    // A found album fills the source and picture size columns as "Deezer,1000x1000" and leaves the
    // reason empty.
    QTest::newRow("found") << "/m/Air/Moon Safari"
                           << "Air"
                           << "Moon Safari" << int(Kind::Found)
                           << "/m/Air/Moon Safari,Air,Moon Safari,found,Deezer,1000x1000,";
    // Fields holding a comma or a quote are wrapped in quotes with each inner quote doubled; a
    // not-found album has empty source and size and its reason last.
    QTest::newRow("commas and quotes are quoted")
        << "/m/Crosby, Stills"
        << "Crosby, Stills & Nash"
        << "The \"Best\"" << int(Kind::NotFound)
        << "\"/m/Crosby, Stills\",\"Crosby, Stills & Nash\",\"The \"\"Best\"\"\",not found,,,why";
    // A pending album is written as skipped, with the reason "stopped before its turn".
    QTest::newRow("stopped before its turn")
        << "/m/X"
        << "X"
        << "Y" << int(Kind::Pending) << "/m/X,X,Y,skipped,,,stopped before its turn";
}

void FetchTextTest::reportLines()
{
    QFETCH(QString, folder);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(int, kind);
    QFETCH(QString, line);
    LibraryScan::Entry entry;
    entry.album.folder = folder;
    entry.album.artist = artist;
    entry.album.album = album;
    entry.outcome.kind = AlbumOutcome::Kind(kind);
    // A found row replaces the whole outcome to set source and size, a not-found row only adds a
    // reason, and a pending row keeps the default outcome apart from its kind.
    if (entry.outcome.kind == AlbumOutcome::Kind::Found)
        entry.outcome = {AlbumOutcome::Kind::Found, {}, QStringLiteral("Deezer"), QSize(1000, 1000), {}};
    else if (entry.outcome.kind == AlbumOutcome::Kind::NotFound)
        entry.outcome.reason = QStringLiteral("why");
    QCOMPARE(FetchReport::line(entry), line);
    // The header names the seven columns in the order every line fills them.
    QCOMPARE(FetchReport::header(), QStringLiteral("folder,artist,album,outcome,source,picture size,reason"));
}

void FetchTextTest::progressBarFitsTheTerminal()
{
    // 5 of 20 done fills 5 of the 20 bar cells, and the next three numbers are the found, not
    // found and skipped counts printed after it.
    const FetchProgressText::Counts counts{5, 20, 2, 1, 2, 0};
    const QString wide = FetchProgressText::progressBar(counts, QStringLiteral("Air – Moon Safari"), 125, 200);
    QCOMPARE(wide, QStringLiteral("[#####...............] 5/20  found 2 · not found 1 · skipped 2  ~2 min left  "
                                  "Air – Moon Safari"));
    // At a width of 40 the same line is cut to 39 characters ending in an ellipsis, where at 200
    // it is shown whole.
    const QString narrow = FetchProgressText::progressBar(counts, QStringLiteral("Air – Moon Safari"), 125, 40);
    QCOMPARE(narrow.size(), 39);
    QVERIFY(narrow.endsWith(QStringLiteral("…")));
}

void FetchTextTest::estimateNamesThePace()
{
    // 2000 lookups at one request a second take 2000 s, shown as 33 min; the pace sentence appears
    // when the third argument is true and there is at least one album to look up.
    QCOMPARE(FetchProgressText::estimate(2000, 300, true, false),
             QStringLiteral("2000 albums to look up, 300 settled already: about 33 min for 2000 albums at one "
                            "MusicBrainz request a second."));
    // One album takes the singular, and the fourth argument true adds the dry-run note in place of
    // a pace.
    QCOMPARE(FetchProgressText::estimate(1, 0, false, true),
             QStringLiteral("1 album to look up, 0 settled already (dry run: nothing is written)."));
    // With nothing to look up no pace is named, even though the third argument is true.
    QCOMPARE(FetchProgressText::estimate(0, 12, true, false),
             QStringLiteral("0 albums to look up, 12 settled already."));
}

void FetchTextTest::durations_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // Under a minute shows seconds, whole minutes show as min, and 8400 s shows 2 hours plus the
    // remaining 20 minutes; a negative count shows as 0 s.
    QTest::newRow("seconds") << qint64(42) << "42 s";
    QTest::newRow("minutes") << qint64(600) << "10 min";
    QTest::newRow("hours") << qint64(2 * 3600 + 20 * 60) << "2 h 20 min";
    QTest::newRow("negative") << qint64(-5) << "0 s";
}

void FetchTextTest::durations()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(FetchProgressText::duration(seconds), text);
}

#include "tst_FetchText.moc"
ORVELLA_TEST(FetchTextTest)
