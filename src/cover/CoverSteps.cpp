/*
 * Builds the resolver's five steps in their order (folder, embedded, player, kept web art,
 * no-cover), each a lambda holding its own copy of Settings and, for folder and no-cover, a
 * pointer to the Platform. Each step returns an Answer, and exceptions from folder listings and
 * picture loads become Faults naming the step's procedure and folder. Player web art takes two
 * runs: the first returns an address to fetch, and the resolver runs the step again with the
 * downloaded bytes, which are decoded, cached and then checked against the placeholder memory.
 * pictureFile and localCover serve single loads outside the step chain.
 */
#include "cover/CoverSteps.h"

#include "cover/CoverReader.h"
#include "cover/PlayerArt.h"
#include "picture/PictureLoader.h"
#include "platform/OrvError.h"
#include "platform/PathUtils.h"
#include "tags/EmbeddedCover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CoverSteps {

namespace {

using Answer = CoverResolver::Answer;
using Source = CoverResolver::Source;

// The names the error log has always used for the two scans.
QString folderProcedure(const LocalCoverSearch::Rules& rules)
{
    // "Pattern" gets one log name; any other scan value, empty included, gets the other.
    return rules.scan == QLatin1String("Pattern") ? QStringLiteral("lblSong_Change")
                                                  : QStringLiteral("SearchImageFile");
}

CoverResolver::Fault faultOf(const std::exception& error, const QString& procedure, const QString& folder)
{
    // An OrvError keeps its own number and text; any other std::exception becomes number 5 with
    // what() read in the local 8-bit encoding.
    if (const auto* raised = dynamic_cast<const OrvError*>(&error))
        return {raised->number(), raised->description(), procedure, folder};
    return {5, QString::fromLocal8Bit(error.what()), procedure, folder};
}

LocalCoverSearch searchFor(const Platform& platform, const Settings& settings, bool playerRuns)
{
    // The search sees the player as running exactly as the song's snapshot said, not as it is when
    // the worker runs.
    LocalCoverSearch search(platform, [playerRuns] { return playerRuns; });
    search.setRules(settings.rules);
    return search;
}

Answer fitted(const QImage& image, const Settings& settings, Source source, const QString& path = {})
{
    Answer answer;
    // An empty answer has source None, so the resolver moves on to the next step.
    if (image.isNull())
        return answer;
    answer.result = {
        PictureLoader::fitPicture(image, settings.area.width(), settings.area.height(), 0, settings.rules.keepRatio),
        source, path};
    return answer;
}

Answer folderStep(const Platform& platform, const Settings& settings, const CoverResolver::Song& song,
                  const CoverResolver::Cancelled& cancelled)
{
    Answer answer;
    const QString folder = PathUtils::folderOfPath(song.file);
    const QString procedure = folderProcedure(settings.rules);
    QStringList candidates;
    try {
        // A listing that throws ends the step with one fault, and no candidate is tried.
        candidates = searchFor(platform, settings, song.playerRuns).candidates(song.file);
    } catch (const std::exception& error) {
        answer.faults.append(faultOf(error, procedure, folder));
        return answer;
    }
    // A picture that does not decode (cut off, of another kind than its name says, too large) gives way to
    // the next one of the folder.
    for (qsizetype i = 0; i < candidates.size() && i < kMaxTries && !cancelled(); ++i) {
        const Answer one =
            pictureFile(candidates[i], settings.rules.keepRatio, settings.area, Source::Folder, procedure);
        // Faults of bad candidates are kept even when a later one loads, so the log names every
        // file that failed.
        answer.faults += one.faults;
        if (one.result.source != Source::None) {
            answer.result = one.result;
            return answer;
        }
    }
    return answer;
}

Answer embeddedStep(const Settings& settings, const CoverResolver::Song& song)
{
    // A stream or a song that is gone has nothing inside to read; only a regular file is opened.
    if (!settings.embedded || !song.playerRuns || !QDir::isAbsolutePath(song.file))
        return {};
    // No embedded picture means an empty answer, and the resolver runs the player's step next.
    const auto picture = EmbeddedCover::fromFile(song.file);
    if (!picture)
        return {};
    // Bytes that are no whole picture decode to a null image, which fitted turns into no answer.
    return fitted(CoverReader::decodeImage(picture->data), settings, Source::Embedded);
}

// The player's picture, unless it is the player's stand-in for "no art": that gives way to the web and to the
// no-cover picture.
Answer playerPicture(const Settings& settings, const CoverResolver::Song& song, const QByteArray& bytes,
                     const QString& path = {}, const QImage& decoded = {})
{
    // Empty bytes, such as an unreadable file or a bad data: URI, give no picture.
    if (bytes.isEmpty())
        return {};
    if (!settings.placeholders)
        return fitted(decoded.isNull() ? CoverReader::decodeImage(bytes) : decoded, settings, Source::Player, path);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    // The placeholder memory is asked with the SHA-1 of the raw bytes, the file path (empty for
    // web or data art) and the album.
    const bool standIn = settings.placeholders->isPlaceholder(digest, path, song.album);
    Answer answer;
    if (!standIn)
        answer = fitted(decoded.isNull() ? CoverReader::decodeImage(bytes) : decoded, settings, Source::Player, path);
    // The memory's own file is no concern of the song's: a line in the log, no box.
    const QString trouble = settings.placeholders->takeTrouble();
    if (!trouble.isEmpty())
        answer.faults.append({75, trouble, QStringLiteral("lblSong_Change"),
                              PathUtils::folderOfPath(settings.placeholders->file()), false});
    return answer;
}

Answer playerStep(const Settings& settings, const CoverResolver::Song& song, const QByteArray* fetched)
{
    if (!settings.player)
        return {};
    // Only Web art falls out of the switch; file and data art are answered in this run.
    const PlayerArt::Source art = PlayerArt::classify(song.artUrl);
    switch (art.kind) {
    case PlayerArt::Kind::File:
        return playerPicture(settings, song, PlayerArt::readFile(art.location), art.location);
    case PlayerArt::Kind::Data:
        return playerPicture(settings, song, PlayerArt::decodeData(art.location));
    case PlayerArt::Kind::Web:
        break;
    case PlayerArt::Kind::None:
        return {};
    }
    // This is the second run, with the downloaded body; an empty body from a failed download
    // decodes to null and the step ends with nothing.
    if (fetched != nullptr) {
        // Only a picture goes into the cache.
        const QImage image = CoverReader::decodeImage(*fetched);
        if (image.isNull())
            return {};
        // The cache is written only after the bytes decode, so HTML or a cut-off download never
        // enters it.
        settings.cache.store(art.location, *fetched);
        return playerPicture(settings, song, *fetched, {}, image);
    }
    // This is the first run: the cache is read, capped at webMaxBytes.
    const QByteArray bytes = settings.cache.lookup(art.location, settings.webMaxBytes);
    const QImage cached = CoverReader::decodeImage(bytes);
    if (!cached.isNull())
        return playerPicture(settings, song, bytes, {}, cached);
    // Not cached, or a cached file that no longer decodes: fetched afresh.
    if (!bytes.isEmpty())
        QFile::remove(settings.cache.fileFor(art.location));
    // An answer with a fetch address and no picture makes the resolver download it and run this
    // step again with the bytes.
    Answer answer;
    answer.fetch = art.location;
    return answer;
}

// A song without a folder: the cover an earlier web search found for its album.
Answer keptWebStep(const Settings& settings, const CoverResolver::Song& song)
{
    // A song with a real folder on disk is left to the folder step; only one without a folder gets
    // kept web art.
    if (QDir::isAbsolutePath(PathUtils::folderOfPath(song.file)))
        return {};
    const QString kept = AlbumCoverCache::fileFor(settings.albumCovers, song.artist, song.album);
    if (kept.isEmpty() || !QFileInfo(kept).isFile())
        return {};
    return pictureFile(kept, settings.rules.keepRatio, settings.area, Source::Web, QStringLiteral("RunCoverQuery"));
}

Answer noCoverStep(const Platform& platform, const Settings& settings, const CoverResolver::Song& song)
{
    Answer answer;
    // Setting the source without a picture still counts as found, so the run ends with a null
    // picture and the cover on screen stays.
    answer.result.source = Source::NoCover;
    // A missing no-cover picture leaves the previous cover on screen.
    const LocalCoverSearch::Choice none = searchFor(platform, settings, song.playerRuns).noCover();
    if (none.path.isEmpty())
        return answer;
    // The no-cover picture is always stretched to the whole area, whatever the keepRatio rule
    // says.
    Answer loaded = pictureFile(none.path, false, settings.area, Source::NoCover, QStringLiteral("lblSong_Change"));
    // A load that threw leaves source None; setting NoCover again ends the run here rather than
    // finishing with nothing found.
    loaded.result.source = Source::NoCover;
    return loaded;
}

}  // namespace

Answer pictureFile(const QString& path, bool keepRatio, QSize area, Source source, const QString& procedure)
{
    Answer answer;
    try {
        // Exceptions from loading or resizing become a fault that names the picture's folder.
        answer.result = {PictureLoader::loadPictureResized(path, area.width(), area.height(), 0, keepRatio), source,
                         path};
    } catch (const std::exception& error) {
        answer.faults.append(faultOf(error, procedure, PathUtils::folderOfPath(path)));
    }
    return answer;
}

std::vector<CoverResolver::Step> make(const Platform& platform, const Settings& settings)
{
    // Only the address is captured, so the Platform must outlive the steps; Settings are copied
    // into each lambda.
    const Platform* place = &platform;
    return {
        {Source::Folder,
         [place, settings](const CoverResolver::Song& song, const QByteArray*,
                           const CoverResolver::Cancelled& cancelled) {
             return folderStep(*place, settings, song, cancelled);
         },
         folderProcedure(settings.rules)},
        {Source::Embedded,
         [settings](const CoverResolver::Song& song, const QByteArray*, const CoverResolver::Cancelled&) {
             return embeddedStep(settings, song);
         },
         QStringLiteral("lblSong_Change")},
        {Source::Player,
         [settings](const CoverResolver::Song& song, const QByteArray* fetched, const CoverResolver::Cancelled&) {
             return playerStep(settings, song, fetched);
         },
         QStringLiteral("lblSong_Change")},
        {Source::Web,
         [settings](const CoverResolver::Song& song, const QByteArray*, const CoverResolver::Cancelled&) {
             return keptWebStep(settings, song);
         },
         QStringLiteral("RunCoverQuery")},
        {Source::NoCover,
         [place, settings](const CoverResolver::Song& song, const QByteArray*, const CoverResolver::Cancelled&) {
             return noCoverStep(*place, settings, song);
         },
         QStringLiteral("lblSong_Change")},
    };
}

Answer localCover(const Platform& platform, const Settings& settings, const CoverResolver::Song& song)
{
    Answer answer;
    const QString folder = PathUtils::folderOfPath(song.file);
    try {
        // A choice whose found flag is false is the no-cover picture, so it is answered as
        // NoCover.
        const LocalCoverSearch::Choice choice = searchFor(platform, settings, song.playerRuns).firstPicture(song.file);
        if (choice.path.isEmpty())
            return answer;
        answer = pictureFile(choice.path, choice.keepRatio, settings.area,
                             choice.found ? Source::Folder : Source::NoCover, QStringLiteral("RunCoverQuery"));
    } catch (const std::exception& error) {
        // Here the fault names the song's folder, since the search failed before any picture path
        // was known.
        answer.faults.append(faultOf(error, QStringLiteral("RunCoverQuery"), folder));
    }
    return answer;
}

}  // namespace CoverSteps
