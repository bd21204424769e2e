/*
 * Works through the scanned entries one album at a time. next finds the following pending entry
 * and starts a WebCoverSearch for it. onSearchEnd writes the outcome into that entry, emits
 * albumDone and queues next again. A dry run saves into a temporary folder and removes each
 * picture. stop or the end of the list leads to finish, which emits finished once.
 */
#include "library/LibraryFetch.h"

#include "web/WebCoverRules.h"
#include "web/sources/SearchMemory.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

using Kind = AlbumOutcome::Kind;

namespace {

CoverSearchRequest requestFor(const LibraryAlbum& album)
{
    if (album.fromFolder)
        return {{}, {}, WebCoverRules::keywordsFromFolder(album.folder), album.otherArtists};
    return {album.artist, album.album, {}, album.otherArtists};
}

QString keywordsFor(const LibraryAlbum& album)
{
    return album.fromFolder ? WebCoverRules::keywordsFromFolder(album.folder)
                            : album.artist + QLatin1Char(' ') + album.album;
}

}  // namespace

LibraryFetch::LibraryFetch(const Platform& platform, SearchMemory* memory, Options options, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_memory(memory)
    , m_options(std::move(options))
{
    // Nobody watches a cover window here: nothing to show, and nobody to answer "Accept current cover?".
    m_options.search.promptAfter = false;
    m_options.search.searching = false;
    if (m_options.dryRun) {
        m_options.search.log = false;
        // A dry run gets a private temporary directory; each album saves into a subfolder named
        // after its index.
        m_scratch = std::make_unique<QTemporaryDir>();
    }
}

LibraryFetch::~LibraryFetch()
{
    delete m_search.data();
}

void LibraryFetch::start(QList<LibraryScan::Entry>* entries)
{
    m_entries = entries;
    m_index = -1;
    m_stopped = false;
    // Queued, so start returns at once and the first album begins only when the event loop runs.
    QMetaObject::invokeMethod(this, &LibraryFetch::next, Qt::QueuedConnection);
}

void LibraryFetch::stop()
{
    if (!m_entries)
        return;
    m_stopped = true;
    // The deleted search can no longer reach onSearchEnd; finish is queued so finished is emitted
    // from the event loop.
    delete m_search.data();
    QMetaObject::invokeMethod(this, &LibraryFetch::finish, Qt::QueuedConnection);
}

void LibraryFetch::next()
{
    if (!m_entries || m_stopped)
        return;
    // Entries whose outcome the scan already set are passed over; only Pending ones are searched.
    while (++m_index < m_entries->size() && m_entries->at(m_index).outcome.kind != Kind::Pending) {
    }
    if (m_index >= m_entries->size()) {
        finish();
        return;
    }
    const LibraryAlbum& album = m_entries->at(m_index).album;
    QString saveTo = QDir(album.folder).filePath(WebCoverRules::kTargetName);
    if (m_scratch) {
        const QString folder = m_scratch->filePath(QString::number(m_index));
        // When the scratch folder cannot be made, the album is settled as an error without a
        // search and the fetch moves on.
        if (!m_scratch->isValid() || !QDir().mkpath(folder)) {
            (*m_entries)[m_index].outcome = {
                Kind::Error, QStringLiteral("no temporary folder for a dry run"), {}, {}, {}};
            emit albumDone(int(m_index));
            QMetaObject::invokeMethod(this, &LibraryFetch::next, Qt::QueuedConnection);
            return;
        }
        saveTo = QDir(folder).filePath(WebCoverRules::kTargetName);
    }
    emit albumStarted(int(m_index));
    m_clock.start();
    auto* search = new WebCoverSearch(m_platform, m_options.search, {}, keywordsFor(album), saveTo, this);
    search->setSourceRequest(requestFor(album));
    connect(search, &WebCoverSearch::finished, this, &LibraryFetch::onSearchEnd);
    // Kept in m_search so that stop and the destructor can delete the running search.
    m_search = search;
    search->run();
}

void LibraryFetch::onSearchEnd(WebCoverSearch::Outcome end)
{
    WebCoverSearch* search = m_search.data();
    // A finished signal arriving when no search is current, or after finish, is ignored.
    if (!search || !m_entries)
        return;
    // Only completed searches add to the time and count that FetchConsole averages for its
    // estimate.
    m_askedMs += m_clock.elapsed();
    ++m_asked;
    LibraryScan::Entry& entry = (*m_entries)[m_index];
    AlbumOutcome& outcome = entry.outcome;
    const QString& folder = entry.album.folder;
    switch (end) {
    case WebCoverSearch::Outcome::Saved:
        outcome = {
            Kind::Found, {}, search->sourceName(), QImageReader(search->savedFile()).size(), search->savedFile()};
        if (m_scratch) {
            QFile::remove(search->savedFile());
            outcome.savedFile.clear();
        } else if (m_memory) {
            m_memory->forget(folder);
        }
        break;
    case WebCoverSearch::Outcome::NoCover:
    case WebCoverSearch::Outcome::Declined:
        // NoCover and Declined are treated alike; the outcome depends only on whether any source
        // answered.
        if (search->someSourceAnswered()) {
            outcome = {Kind::NotFound, QStringLiteral("no source has this album"), {}, {}, {}};
            if (m_memory && !m_scratch)
                m_memory->rememberNothingFound(folder);
        } else {
            // A source that is down says nothing about the album: the next run asks again.
            outcome = {Kind::Error, QStringLiteral("no source answered"), {}, {}, {}};
        }
        break;
    case WebCoverSearch::Outcome::Failed:
        outcome = {Kind::Error, QStringLiteral("folder.jpg could not be written (see ErrorLog.txt)"), {}, {}, {}};
        break;
    case WebCoverSearch::Outcome::Running:
        // Running is not an end: the search stays current and nothing is emitted.
        return;
    }
    // deleteLater, because this runs inside the search's own signal.
    search->deleteLater();
    m_search.clear();
    emit albumDone(int(m_index));
    QMetaObject::invokeMethod(this, &LibraryFetch::next, Qt::QueuedConnection);
}

void LibraryFetch::finish()
{
    if (!m_entries)
        return;
    // Clearing m_entries first makes a second finish do nothing, for instance stop's queued call
    // after the list has ended, and makes later stop and next calls return at once.
    m_entries = nullptr;
    emit finished();
}
