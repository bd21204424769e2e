/*
 * Runs the command-line cover fetch. runIfAsked looks for the option in raw argv, creates a
 * QCoreApplication and checks the arguments and folders. Then run wires a settings store, headless
 * ports, a scan and a LibraryFetch together. Every folder is scanned first, then the fetch works
 * through the entries on the event loop while FetchConsole reports each album. A stop request from
 * SignalExit sets a flag the scan polls and also stops the fetch; afterwards the optional CSV
 * report is written and the exit status is taken from the entries.
 */
#include "library/FetchCoversCommand.h"

#include "web/WebCoverSearch.h"
#include "web/sources/SearchMemory.h"
#include "library/FetchConsole.h"
#include "library/FetchReport.h"
#include "library/HeadlessPorts.h"
#include "library/LibraryFetch.h"
#include "library/LibraryScan.h"
#include "platform/AppPaths.h"
#include "platform/Platform.h"
#include "platform/SettingsStoreFactory.h"
#include "platform/SignalExit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace FetchCoversCommand {

namespace {

constexpr int kAllDone = 0;
constexpr int kSomeMissing = 1;
constexpr int kBadArguments = 2;
constexpr int kStopped = 130;  // as a shell reports a program ended by Ctrl+C

void complain(const QString& text)
{
    std::fprintf(stderr, "orvella: %s\n", qUtf8Printable(text));
}

QString usage()
{
    return QStringLiteral("usage: orvella --fetch-covers [--dry-run] [--report FILE] DIR…");
}

// Stopping outranks everything; otherwise a single NotFound or Error album is enough for status 1,
// and skipped albums do not change it.
int statusOf(const QList<LibraryScan::Entry>& entries, bool stopped)
{
    if (stopped)
        return kStopped;
    for (const LibraryScan::Entry& entry : entries) {
        const AlbumOutcome::Kind kind = entry.outcome.kind;
        if (kind == AlbumOutcome::Kind::NotFound || kind == AlbumOutcome::Kind::Error)
            return kSomeMissing;
    }
    return kAllDone;
}

int run(const Arguments& arguments)
{
    const std::unique_ptr<ISettingsStore> store = createSettingsStore();
    HeadlessPorts ports;
    const QString programFolder = QCoreApplication::applicationDirPath();
    // One HeadlessPorts object serves as message boxes, shell and player at once, since it
    // implements all three.
    Platform platform{*store, ports, ports, ports, AppPaths::dataFolder(programFolder)};
    platform.logFolder = AppPaths::logFolder(programFolder, AppPaths::stateFolder());
    SearchMemory memory;
    bool stopped = false;
    SignalExit signalExit;

    LibraryFetch::Options options{arguments.dryRun, WebCoverSearch::Options::fromSettings(platform)};
    FetchConsole console(arguments.dryRun);
    // The scan gets the cover rules and a callback asking the search memory whether a folder was
    // searched recently.
    LibraryScan scan({CoverPresence::Rules::fromStore(*store),
                      [&memory](const QString& folder) { return memory.searchedRecently(folder); }});
    QObject::connect(&signalExit, &SignalExit::requested, &signalExit, [&stopped] { stopped = true; });
    // The scan sees a stop only through this callback, which processes pending events first so
    // that a stop request arriving during a long scan is delivered.
    const auto stoppedNow = [&stopped] {
        QCoreApplication::processEvents();
        return stopped;
    };
    QElapsedTimer clock;
    clock.start();
    for (const QString& folder : arguments.folders)
        scan.scan(folder, stoppedNow, [&console](int folders, int songs) { console.reading(folders, songs); });
    QList<LibraryScan::Entry>& entries = scan.entries();

    // A dry run passes no search memory, so nothing is remembered about the folders asked.
    LibraryFetch fetch(platform, arguments.dryRun ? nullptr : &memory, options);
    // Whether MusicBrainz is among the configured sources decides if the opening line predicts a
    // wait at its pace.
    console.begin(entries, options.search.sources.order.contains(CoverSource::MusicBrainz));
    QObject::connect(&signalExit, &SignalExit::requested, &fetch, &LibraryFetch::stop);
    QObject::connect(&fetch, &LibraryFetch::albumStarted, &fetch,
                     [&](int index) { console.started(entries.at(index), fetch.askedMs(), fetch.asked()); });
    QObject::connect(&fetch, &LibraryFetch::albumDone, &fetch, [&](int index) { console.settled(entries.at(index)); });
    QObject::connect(&fetch, &LibraryFetch::finished, QCoreApplication::instance(), &QCoreApplication::quit);
    // When a stop came during the scan, the event loop is never entered and the remaining albums
    // stay pending.
    if (!stopped) {
        fetch.start(&entries);
        QCoreApplication::exec();
    }
    stopped = stopped || fetch.wasStopped();
    console.end(clock.elapsed() / 1000, stopped);
    QString problem;
    if (!arguments.report.isEmpty() && !FetchReport::write(arguments.report, entries, &problem)) {
        complain(QStringLiteral("%1: the report could not be written: %2").arg(arguments.report, problem));
        // A report that cannot be written yields status 2, even after a complete fetch.
        return kBadArguments;
    }
    return statusOf(entries, stopped);
}

}  // namespace

Arguments parse(const QStringList& arguments)
{
    Arguments parsed;
    bool asked = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == kOption) {
            asked = true;
        } else if (argument == QLatin1String("--dry-run")) {
            parsed.dryRun = true;
        } else if (argument == QLatin1String("--report") && i + 1 < arguments.size()) {
            parsed.report = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--report="))) {
            // mid(9) drops "--report="; with nothing after it the report stays empty, and the
            // check after the loop catches that.
            parsed.report = argument.mid(9);
        } else if (argument == QLatin1String("--")) {
            // Everything after "--" is a folder, even when it begins with a dash.
            parsed.folders += arguments.mid(i + 1);
            break;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            parsed.problem = argument == QLatin1String("--report") ? QStringLiteral("--report needs a file name")
                                                                   : QStringLiteral("unknown option ") + argument;
            return parsed;
        } else {
            parsed.folders.append(argument);
        }
    }
    // A missing option is reported before missing folders, and missing folders before an empty
    // report name.
    if (!asked)
        parsed.problem = kOption + QStringLiteral(" is missing");
    else if (parsed.folders.isEmpty())
        parsed.problem = QStringLiteral("no folder given");
    else if (parsed.report.isEmpty() && arguments.contains(QStringLiteral("--report=")))
        parsed.problem = QStringLiteral("--report needs a file name");
    return parsed;
}

QString folderProblem(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        const QString shown = QDir::toNativeSeparators(folder);
        if (!info.exists())
            return shown + QStringLiteral(": no such folder");
        if (!info.isDir())
            return shown + QStringLiteral(": not a folder");
        // A directory must be both readable and executable to be listed and entered.
        if (!info.isReadable() || !info.isExecutable())
            return shown + QStringLiteral(": the folder cannot be read (permission denied)");
    }
    return {};
}

std::optional<int> runIfAsked(int argc, char** argv)
{
    bool asked = false;
    // No Qt application exists yet, so argv is searched with strcmp.
    for (int i = 1; i < argc && !asked; ++i)
        asked = std::strcmp(argv[i], "--fetch-covers") == 0;
    if (!asked)
        return std::nullopt;
    // No window and no display: the core application is enough.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvella"));
    const Arguments arguments = parse(QCoreApplication::arguments().mid(1));
    if (!arguments.problem.isEmpty()) {
        complain(arguments.problem);
        std::fprintf(stderr, "%s\n", qUtf8Printable(usage()));
        return kBadArguments;
    }
    if (const QString problem = folderProblem(arguments.folders); !problem.isEmpty()) {
        complain(problem);
        return kBadArguments;
    }
    return run(arguments);
}

}  // namespace FetchCoversCommand
