/*
 * Runs a library cover search in two stages and shows its progress. start builds a LibraryScan
 * whose recently-searched test asks the SearchMemory, and runs it over every listed folder on a
 * QThread; the thread's finished signal brings onScanned back to the window's thread, which copies
 * the entries and hands them to a LibraryFetch. Each albumDone advances the count and, for a found
 * and saved cover, adds a ticked thumbnail. The fetch's finished signal, or a stopped scan, leads
 * to endRun, which drops both workers. The scan thread and the window share the scan object and an
 * atomic stop flag.
 */
#include "app/LibraryCoversWindow.h"
#include "picture/PictureFormat.h"

#include "web/WebCoverSearch.h"
#include "web/sources/SearchMemory.h"
#include "library/FetchProgressText.h"
#include "platform/Platform.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

namespace {

// Thumbnail edge in pixels, used both when decoding and as the results list's icon size.
constexpr int kThumbnail = 64;
// Item role holding the path the cover was saved as, read back when the user unticks it.
constexpr int kSavedFileRole = Qt::UserRole + 1;

// When the reader knows the size, the picture is scaled while decoding, e.g. 1000×500 becomes
// 64×32; otherwise it is read at full size. A file that cannot be read gives an empty icon.
QIcon thumbnailOf(const QString& file)
{
    QImageReader reader(file);
    PictureFormat::tell(reader);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio));
    return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace

// Qt::Window makes it a top-level window that the parent still owns and deletes.
LibraryCoversWindow::LibraryCoversWindow(const Platform& platform, SearchMemory& memory, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_platform(platform)
    , m_memory(memory)
    , m_folders(new QListWidget(this))
    , m_start(new QPushButton(QStringLiteral("Start"), this))
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
    , m_results(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Find missing covers"));
    setObjectName(QStringLiteral("frmLibraryCovers"));
    auto* add = new QPushButton(QStringLiteral("Add folder…"), this);
    auto* remove = new QPushButton(QStringLiteral("Remove"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(m_start);
    m_folders->setMaximumHeight(90);
    m_results->setIconSize(QSize(kThumbnail, kThumbnail));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Folders to look through:"), this));
    layout->addWidget(m_folders);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addWidget(new QLabel(QStringLiteral("Covers found (untick a wrong one to remove it):"), this));
    layout->addWidget(m_results, 1);
    resize(520, 480);
    connect(add, &QPushButton::clicked, this, &LibraryCoversWindow::addFolder);
    // Deleting the selected items takes them out of the folder list.
    connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(m_folders->selectedItems()); });
    // One button both starts and stops, going by the run's state.
    connect(m_start, &QPushButton::clicked, this, [this] { isRunning() ? stop() : start(); });
    connect(m_results, &QListWidget::itemChanged, this, &LibraryCoversWindow::onResultChanged);
}

// The scan thread works on m_scan, which goes with the window, so the destructor raises the stop
// flag and waits for the thread. The QPointer is null once the thread has deleted itself.
LibraryCoversWindow::~LibraryCoversWindow()
{
    stop();
    if (m_scanThread)
        m_scanThread->wait();
}

void LibraryCoversWindow::setFolders(const QStringList& folders)
{
    m_folders->clear();
    m_folders->addItems(folders);
}

QStringList LibraryCoversWindow::folders() const
{
    QStringList all;
    for (int i = 0; i < m_folders->count(); ++i)
        all.append(m_folders->item(i)->text());
    return all;
}

bool LibraryCoversWindow::isRunning() const
{
    // A run counts as going while the scan thread exists or while the fetch reports that it is
    // running.
    return m_scanThread || (m_fetch && m_fetch->isRunning());
}

void LibraryCoversWindow::addFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Add folder"), QString(),
                                                             QFileDialog::DontUseNativeDialog);
    // A folder already listed with the same text is not added twice.
    if (!folder.isEmpty() && !folders().contains(folder))
        m_folders->addItem(folder);
}

void LibraryCoversWindow::start()
{
    // Neither a second run nor a run without folders is started.
    if (isRunning() || m_folders->count() == 0)
        return;
    m_results->clear();
    m_entries.clear();
    m_done = 0;
    // A 0..0 range shows a busy bar until the number of albums is known.
    m_progress->setRange(0, 0);
    m_status->setText(QStringLiteral("Reading the folders…"));
    m_start->setText(QStringLiteral("Stop"));
    SearchMemory* memory = &m_memory;
    m_scan = std::make_unique<LibraryScan>(
        LibraryScan::Options{CoverPresence::Rules::fromStore(m_platform.settings),
                             [memory](const QString& folder) { return memory->searchedRecently(folder); }});
    // Each run gets a fresh flag, so a stop raised for an earlier run cannot end this one.
    m_stopScan = std::make_shared<std::atomic<bool>>(false);
    // Reading the tags of a large library takes a while: on a worker, so the window keeps answering.
    LibraryScan* scan = m_scan.get();
    const QStringList roots = folders();
    const std::shared_ptr<std::atomic<bool>> stopScan = m_stopScan;
    // The worker gets copies of the folders and the shared flag, not window members; the raw scan
    // pointer stays valid because the destructor waits for the thread.
    QThread* thread = QThread::create([scan, roots, stopScan] {
        for (const QString& root : roots)
            scan->scan(root, [stopScan] { return stopScan->load(); });
    });
    m_scanThread = thread;
    connect(thread, &QThread::finished, this, &LibraryCoversWindow::onScanned);
    // The thread deletes itself after finishing, which also clears m_scanThread.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void LibraryCoversWindow::onScanned()
{
    // Cleared first because endRun does nothing while a scan thread is recorded.
    m_scanThread.clear();
    // A stopped scan skips the fetch and ends the run.
    if (!m_scan || m_stopScan->load()) {
        endRun();
        return;
    }
    m_entries = m_scan->entries();
    for (const LibraryScan::Entry& entry : m_entries)
        m_done += entry.outcome.kind == AlbumOutcome::Kind::Pending ? 0 : 1;
    m_progress->setRange(0, int(m_entries.size()));
    m_progress->setValue(m_done);
    showCounts();
    m_fetch = std::make_unique<LibraryFetch>(
        m_platform, &m_memory, LibraryFetch::Options{false, WebCoverSearch::Options::fromSettings(m_platform)});
    connect(m_fetch.get(), &LibraryFetch::albumDone, this, &LibraryCoversWindow::onAlbumDone);
    // Queued, so endRun, which destroys the fetch, runs after the fetch's own signal has returned.
    connect(m_fetch.get(), &LibraryFetch::finished, this, &LibraryCoversWindow::endRun, Qt::QueuedConnection);
    // The fetch gets the address of m_entries, whose outcomes onAlbumDone reads back, so the list
    // must not change while the fetch runs; start clears it only when no run is going.
    m_fetch->start(&m_entries);
}

void LibraryCoversWindow::onAlbumDone(int index)
{
    ++m_done;
    m_progress->setValue(m_done);
    showCounts();
    // The index refers to m_entries, the same list given to the fetch.
    const LibraryScan::Entry& entry = m_entries.at(index);
    if (entry.outcome.kind != AlbumOutcome::Kind::Found || entry.outcome.savedFile.isEmpty())
        return;
    auto* item = new QListWidgetItem(thumbnailOf(entry.outcome.savedFile),
                                     QStringLiteral("%1\n%2, %3×%4")
                                         .arg(FetchProgressText::albumName(entry.album), entry.outcome.source)
                                         .arg(entry.outcome.pictureSize.width())
                                         .arg(entry.outcome.pictureSize.height()));
    item->setData(kSavedFileRole, entry.outcome.savedFile);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Blocked so that setting up the tick sends nothing to onResultChanged.
    const QSignalBlocker quiet(m_results);
    item->setCheckState(Qt::Checked);
    m_results->addItem(item);
}

void LibraryCoversWindow::onResultChanged(QListWidgetItem* item)
{
    // Only an untick acts; a tick is ignored.
    if (item->checkState() != Qt::Unchecked)
        return;
    // A cover the user calls wrong is not kept; the album is searched again another day.
    QFile::remove(item->data(kSavedFileRole).toString());
    const QSignalBlocker quiet(m_results);
    // Without flags the item can no longer be ticked, so the file is removed once; the blocker
    // keeps setText from coming back here.
    item->setFlags(Qt::NoItemFlags);
    item->setText(item->text() + QStringLiteral(" — removed"));
}

void LibraryCoversWindow::stop()
{
    if (m_stopScan)
        m_stopScan->store(true);
    if (m_fetch)
        m_fetch->stop();
}

void LibraryCoversWindow::endRun()
{
    // While the scan thread exists there is nothing to end; onScanned clears it before calling
    // here.
    if (m_scanThread)
        return;
    // Read before the fetch is reset, since wasStopped is asked of it.
    const bool stopped = (m_stopScan && m_stopScan->load()) || (m_fetch && m_fetch->wasStopped());
    m_fetch.reset();
    m_scan.reset();
    // At least 1, so a run with no albums does not leave the bar busy: 0 entries give a 0..1
    // range.
    m_progress->setRange(0, qMax(1, int(m_entries.size())));
    // The outcome is appended to the last count line.
    m_status->setText(m_status->text() + (stopped ? QStringLiteral(" — stopped") : QStringLiteral(" — done")));
    m_start->setText(QStringLiteral("Start"));
    emit runEnded();
}

void LibraryCoversWindow::showCounts()
{
    // Starts from done and total, with the four outcome counts at zero and filled in below.
    FetchProgressText::Counts counts{m_done, int(m_entries.size()), 0, 0, 0, 0};
    for (const LibraryScan::Entry& entry : m_entries) {
        counts.found += entry.outcome.kind == AlbumOutcome::Kind::Found ? 1 : 0;
        counts.notFound += entry.outcome.kind == AlbumOutcome::Kind::NotFound ? 1 : 0;
        counts.skipped += entry.outcome.kind == AlbumOutcome::Kind::Skipped ? 1 : 0;
        counts.errors += entry.outcome.kind == AlbumOutcome::Kind::Error ? 1 : 0;
    }
    m_status->setText(QStringLiteral("%1 of %2 albums: %3 found, %4 not found, %5 skipped, %6 errors")
                          .arg(counts.done)
                          .arg(counts.total)
                          .arg(counts.found)
                          .arg(counts.notFound)
                          .arg(counts.skipped)
                          .arg(counts.errors));
}
