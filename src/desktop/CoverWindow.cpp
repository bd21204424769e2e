#include "desktop/CoverWindow.h"

#include "desktop/CaseWindow.h"
#include "desktop/CoverHotZones.h"
#include "desktop/CoverSearchDialog.h"
#include "winamp/PlayingFile.h"
#include "picture/PictureLoader.h"
#include "cover/LocalCoverFiles.h"
#include "cover/TitleSplit.h"
#include "cover/WebCoverRules.h"
#include "settings/Schema.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/WindowPlacement.h"
#include "platform/PathUtils.h"
#include "platform/ErrorLog.h"
#include "winamp/WinampAPI.h"
#include "winamp/PlayingFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>

namespace {

const QString kForm = QStringLiteral("frmCover");
// prepareNotifier and trimLR report under the name of the module they came from.
const QString kNotifierModule = QStringLiteral("frmOrvella");
const QString kPaused = QStringLiteral("Paused");

constexpr int kStatusPlaying = 1;
constexpr int kStatusPaused = 3;

}  // namespace

namespace {

// The cover window's search: its song, its picture area and its local cover. A failure to start (a song
// file that cannot be read) is reported through the error log here, so every caller (the automatic start,
// the double click, the tray) can start a search from an event handler.
void startWebSearchFor(CoverWindow& cover, AppContext& context, bool automatic)
{
    const QPointer<CoverWindow> window(&cover);
    const QString songPath = cover.currentSongPath;
    WebCoverRules::CoverWindowLink link;
    link.songPath = songPath;
    link.window = &cover;
    link.automatic = automatic;
    PlayerLink& player = context.platform.player;
    link.playingFile = [&player] { return PlayingFile::readPlayingFile(player); };
    link.publish = [window](const QString& queryString, const QString& saveTo) {
        if (CoverWindow* w = window.data(); w != nullptr) {
            w->webKeywords = queryString;
            w->webSaveTo = saveTo;
        }
    };
    // The search holds its own song: it is current only while the window still shows that song.
    link.hooks.isCurrent = [window, songPath] {
        const CoverWindow* w = window.data();
        return w != nullptr && w->currentSongPath == songPath;
    };
    link.hooks.showPicture = [window](const QString& path, bool keepRatio) {
        if (CoverWindow* w = window.data(); w != nullptr)
            w->showPicture(w->loadPicture(path, keepRatio));
    };
    link.hooks.showLocalCover = [window, songPath] {
        if (CoverWindow* w = window.data(); w != nullptr)
            w->showLocalCover(songPath);
    };
    link.askUser = [&context, window](const QString& keywords) {
        return CoverSearchDialog::ask(context.platform.shell, keywords, context.state.searchConfirmed, window.data());
    };
    try {
        WebCoverRules::startWebSearch(context, link);
    } catch (const std::exception& error) {
        ErrorLog::logException(context.platform, error, QStringLiteral("frmCover"), QStringLiteral("GoWebCoverSearch"));
    }
}

}  // namespace

CoverWindow::CoverWindow(AppContext& context)
    : AppWindow(context, kForm)
    , m_online(WebCoverRules::isOnline)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Orvella"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("picCover"));
    pictureLabel->setAutoFillBackground(true);
    pictureLabel->setPalette(black);
    pictureLabel->move(0, 0);
    m_hotZones = new CoverHotZones(*this, context, *pictureLabel);

    pollTimer.setInterval(1500);
    showTimer.setInterval(500);
    playTimer.setInterval(1500);
    pausedTimer.setInterval(1500);
    endTimer.setInterval(2000);
    connect(&pollTimer, &QTimer::timeout, this, &CoverWindow::pollPlayer);
    connect(&showTimer, &QTimer::timeout, this, &CoverWindow::onShowTimer);
    connect(&playTimer, &QTimer::timeout, this, &CoverWindow::onPlayTimer);
    connect(&pausedTimer, &QTimer::timeout, this, &CoverWindow::onPausedTimer);
    connect(&endTimer, &QTimer::timeout, this, &CoverWindow::onEndTimer);
}

CoverWindow::~CoverWindow() = default;

WinampAPI& CoverWindow::winamp()
{
    if (!m_winamp)
        m_winamp = std::make_unique<WinampAPI>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_winamp;
}

double CoverWindow::caseFactorOf(const QString& caseSize)
{
    for (const char* factor : {"0.9", "0.8", "0.7", "0.6"})
        if (caseSize == QLatin1String(factor))
            return caseSize.toDouble();
    return 1.0;
}

QString CoverWindow::trimLR(const QString& text, int left, int right)
{
    return TitleSplit::trimLR(text, left, right);
}

// ---------------------------------------------------------------------------------------------------------
// Load and unload

void CoverWindow::onLoad()
{
    // The poll runs from the window's creation on, whatever the rest of the load does.
    pollTimer.start();
    try {
        runLoad();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void CoverWindow::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    AppState& state = m_ctx.state;
    readSettings();
    // The web search's document is made by the web search itself when it first runs.
    emit hotkeyWanted();
    state.tooltips = Schema::raw(store, Schema::Tooltips);
    state.runningBalloon = Schema::raw(store, Schema::Balloon);
    state.alwaysOnTop = Schema::raw(store, Schema::AlwaysOnTop);
    state.hide = Schema::raw(store, Schema::Hide);
    state.exiting = false;
    state.coverLoaded = true;

    layoutWindow();
    showNoCoverAtLoad();

    if (winamp().status() != kStatusPlaying) {
        if (m_held.play == QLatin1String("1"))
            playTimer.start();
        else
            playTimer.stop();
    }

    if (state.alwaysOnTop == QLatin1String("1"))
        WindowPlacement::setTopmost(*this);
    else
        WindowPlacement::setNotTopmost(*this);
    show();
    raise();
    if (AppWindow* caseWindow = m_ctx.windows.loadWindow<CaseWindow>()) {
        caseWindow->show();
        caseWindow->raise();
    }
}

void CoverWindow::readSettings()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const QString& programFolder = m_ctx.platform.programFolder;
    m_held.download = Schema::raw(store, Schema::Download);
    m_held.prompt = Schema::raw(store, Schema::Prompt);
    m_held.promptAfter = Schema::raw(store, Schema::PromptAfter);
    m_held.folderName = Schema::raw(store, Schema::FolderName);
    m_held.log = Schema::raw(store, Schema::Log);
    m_held.searching = Schema::raw(store, Schema::Searching);
    m_held.searchingImage = Schema::text(store, Schema::SearchingImage, programFolder);
    m_held.scan = Schema::raw(store, Schema::Scan);
    m_hotZones->setHoverShowsNotifier(Schema::raw(store, Schema::Hover) == QLatin1String("1"));
    m_held.altCover = Schema::raw(store, Schema::AltCover);
    m_held.noCover = Schema::text(store, Schema::NoCover, programFolder);
    m_held.maintainRatio = Schema::raw(store, Schema::Resize) == QLatin1String("Ratio");
    m_held.exitWithWinamp = Schema::raw(store, Schema::End) == QLatin1String("1");
    m_held.play = Schema::raw(store, Schema::Play);
}

void CoverWindow::layoutWindow()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const double f = caseFactorOf(Schema::raw(store, Schema::CaseSize));
    m_ctx.state.caseFactor = f;
    const double tpp = WindowPlacement::twipsPerPixel(this);
    const QSizeF twips = CoverLayout::pictureTwips(f);
    m_pictureSize = CoverLayout::toPixels(twips, tpp);
    pictureLabel->resize(m_pictureSize);
    setFixedSize(m_pictureSize);
    m_hotZones->layout(twips, tpp);

    const QString top = Schema::raw(store, Schema::Top);
    const QString left = Schema::raw(store, Schema::Left);
    QPoint place = pos();
    if (top.isEmpty() && left.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
        place = QPoint(area.x() + (area.width() - m_pictureSize.width()) / 2,
                       area.y() + (area.height() - m_pictureSize.height()) / 2);
    } else {
        // Text that is not a number places nothing, as an empty value would.
        bool ok = false;
        const float leftTwips = left.toFloat(&ok);
        if (ok)
            place.setX(CoverLayout::toPixels(leftTwips, tpp));
        const float topTwips = top.toFloat(&ok);
        if (ok)
            place.setY(CoverLayout::toPixels(topTwips, tpp));
    }
    move(place);
}

void CoverWindow::showNoCoverAtLoad()
{
    // Asked of the disk alone, not through fileExists: that answers false until the player runs, which
    // would leave a black square at every start without a player.
    if (!QFileInfo(m_held.noCover).isFile())
        return;
    try {
        showPicture(loadPicture(m_held.noCover, false));
    } catch (const std::exception& error) {
        // A damaged no-cover picture costs the picture, not the rest of the load.
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void CoverWindow::onUnload()
{
    try {
        emit hotkeyReleased();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("Form_Unload"));
    }
    // The window is destroyed only once control is back in the event loop; no tick may run before that.
    pollTimer.stop();
    showTimer.stop();
    playTimer.stop();
    pausedTimer.stop();
    endTimer.stop();
    m_ctx.state.coverLoaded = false;
    // A handling still running further up the stack stops at its next check.
    ++m_generation;
}

// ---------------------------------------------------------------------------------------------------------
// The song watcher

QString CoverWindow::readPlayingFile()
{
    return PlayingFile::readPlayingFile(m_ctx.platform.player);
}

void CoverWindow::pollPlayer()
{
    // One tick asks the player once for each thing it needs.
    const PlayerPoll poll(m_ctx.platform.player);
    try {
        if (!winamp().isRunning())
            return;
        if (m_held.exitWithWinamp) {
            m_held.exitWithWinamp = false;
            endTimer.start();
        }
        currentSongPath = readPlayingFile();
        setSongText(QString::fromStdString(winamp().songTitle()));
        if (winamp().status() == kStatusPaused) {
            pollTimer.stop();
            pausedTimer.start();
            setSongText(kPaused);
        }
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("Timer1_Timer"));
    }
}

void CoverWindow::setSongText(const QString& text)
{
    if (text == m_songText)
        return;
    m_songText = text;
    onSongChanged();
}

void CoverWindow::onSongChanged()
{
    try {
        if (m_songText.isEmpty())
            return;
        if (!winamp().isRunning())
            return;
        prepareNotifier();
        if (m_songText == kPaused) {
            titleLabel = kPaused;
            artistLabel.clear();
            restartUnlessHidden();
            return;
        }
        const CoverJob job = newJob();
        if (m_held.scan == QLatin1String("Pattern"))
            searchPatternCover(job);
        else
            searchImageFile(job);
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("lblSong_Change"));
    }
}

void CoverWindow::prepareNotifier()
{
    try {
        if (!winamp().isRunning())
            return;
        if (m_songText.isEmpty())
            return;
        AppState& state = m_ctx.state;
        if (m_songText.left(6) == QLatin1String("Winamp")) {
            // The player shows its own name when no song is loaded.
            titleLabel = QStringLiteral("Orvella");
            artistLabel.clear();
            state.songParts[0].clear();
            state.songParts[1] = titleLabel;
            return;
        }
        const TitleSplit::Split split = TitleSplit::splitTitle(QString::fromStdString(winamp().songTitle()));
        titleLabel = split.title;
        artistLabel = split.artist;
        state.songParts[0] = split.artist;
        state.songParts[1] = split.title;
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kNotifierModule, QStringLiteral("GoNotifier"));
    }
}

void CoverWindow::restartNotifier()
{
    emit notifierDismissed();
    showTimer.start();
}

void CoverWindow::restartUnlessHidden()
{
    if (m_ctx.state.hide != QLatin1String("1"))
        restartNotifier();
}

void CoverWindow::onShowTimer()
{
    showTimer.stop();
    emit notifierDue();
}

void CoverWindow::onPlayTimer()
{
    if (!winamp().isRunning())
        return;
    playTimer.stop();
    winamp().play();
}

void CoverWindow::onPausedTimer()
{
    if (winamp().status() != kStatusPlaying)
        return;
    pausedTimer.stop();
    pollTimer.start();
}

void CoverWindow::onEndTimer()
{
    try {
        if (winamp().isRunning())
            return;
        endTimer.stop();
        pollTimer.stop();
        m_ctx.state.exiting = true;
        // Window positions are not saved on this path. `this` lives on until the event loop deletes it.
        emit playerGone();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("tmrEnd_Timer"));
    }
}

void CoverWindow::startWebSearch(bool automatic)
{
    emit webSearchRequested();
    startWebSearchFor(*this, m_ctx, automatic);
}

// ---------------------------------------------------------------------------------------------------------
// The local cover search

CoverWindow::CoverJob CoverWindow::newJob()
{
    CoverJob job = jobFor(currentSongPath);
    job.generation = ++m_generation;
    return job;
}

CoverWindow::CoverJob CoverWindow::jobFor(const QString& songPath) const
{
    CoverJob job;
    job.songPath = songPath;
    job.folder = PathUtils::folderOfPath(songPath);
    job.generation = m_generation;
    return job;
}

bool CoverWindow::superseded(const CoverJob& job) const
{
    // A newer song's handling ran while this one let events run: what is left of this one would put the
    // older song's notifier or web search over the newer song.
    return job.generation != m_generation;
}

bool CoverWindow::fileExists(const QString& path)
{
    try {
        if (!winamp().isRunning())
            return false;
        if (path.isEmpty())
            return false;
        return QFileInfo::exists(path);
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("FileExists: ") + path);
        return false;
    }
}

QImage CoverWindow::loadPicture(const QString& path, bool maintainRatio) const
{
    return PictureLoader::loadPictureResized(path, m_pictureSize.width(), m_pictureSize.height(), 0, maintainRatio);
}

void CoverWindow::showPicture(const QImage& picture)
{
    m_picture = picture;
    pictureLabel->setPixmap(QPixmap::fromImage(picture));
}

void CoverWindow::pumpEventsOnce()
{
    QApplication::processEvents();
}

void CoverWindow::startWebSearchWhenAllowed(const CoverJob& job)
{
    // A stream has no folder to save a cover into.
    if (QDir::isAbsolutePath(job.folder) && m_held.download == QLatin1String("1") && m_online && m_online())
        startWebSearch(true);
}

void CoverWindow::searchPatternCover()
{
    try {
        searchPatternCover(newJob());
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("lblSong_Change"));
    }
}

bool CoverWindow::showFileIfExists(const QString& path, bool maintainRatio)
{
    if (!fileExists(path))
        return false;
    showPicture(loadPicture(path, maintainRatio));
    return true;
}

bool CoverWindow::showNoCover()
{
    // The no-cover picture is always stretched to the whole area.
    return showFileIfExists(m_held.noCover, false);
}

void CoverWindow::searchPatternCover(const CoverJob& job)
{
    // A path that names no folder (no song, a stream) must not find pictures in the working folder.
    const bool inFolder = QDir::isAbsolutePath(job.folder);
    const QString cover = inFolder ? LocalCoverFiles::namedFile(job.folder, QStringLiteral("folder.jpg")) : QString();
    const QString alternative =
        inFolder && !m_held.altCover.isEmpty() ? LocalCoverFiles::namedFile(job.folder, m_held.altCover) : QString();
    if (showFileIfExists(cover, m_held.maintainRatio) ||
        (!alternative.isEmpty() && showFileIfExists(alternative, m_held.maintainRatio))) {
        restartUnlessHidden();
        return;
    }
    showNoCover();
    restartUnlessHidden();
    startWebSearchWhenAllowed(job);
}

QString CoverWindow::firstPictureOf(const CoverJob& job)
{
    // No file playing (an idle player, a stream) names no folder: that is no cover, not a failure worth a
    // message box at every pause between songs. A folder that is named but missing is still reported.
    if (!QDir::isAbsolutePath(job.folder))
        return {};
    const QStringList pictures = LocalCoverFiles::pictureFiles(job.folder);
    return pictures.isEmpty() ? QString() : LocalCoverFiles::joinFolder(job.folder, pictures.first());
}

void CoverWindow::searchImageFile()
{
    searchImageFile(newJob());
}

void CoverWindow::searchImageFile(const CoverJob& job)
{
    try {
        const QString path = firstPictureOf(job);
        if (path.isEmpty()) {
            showNoCover();
            // The picture is painted before a web search starts.
            pumpEventsOnce();
            if (superseded(job))
                return;
            restartUnlessHidden();
            startWebSearchWhenAllowed(job);
            return;
        }
        showFileIfExists(path, m_held.maintainRatio);
        restartUnlessHidden();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("SearchImageFile"));
    }
}

void CoverWindow::showLocalCover()
{
    showLocalCover(jobFor(currentSongPath));
}

void CoverWindow::showLocalCover(const QString& songPath)
{
    showLocalCover(jobFor(songPath));
}

void CoverWindow::showLocalCover(const CoverJob& job)
{
    const QString path = firstPictureOf(job);
    if (path.isEmpty() ? showNoCover() : showFileIfExists(path, m_held.maintainRatio))
        pumpEventsOnce();
}
