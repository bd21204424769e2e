#include "desktop/CoverWindow.h"

#include "desktop/CoverHotZones.h"
#include "desktop/CoverSearchDialog.h"
#include "picture/PictureLoader.h"
#include "cover/CoverFaultBox.h"
#include "web/HttpLine.h"
#include "player/TitleSplit.h"
#include "web/WebSearchLauncher.h"
#include "web/WebCoverRules.h"
#include "settings/Schema.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/WindowPlacement.h"
#include "platform/MemoryRelease.h"
#include "platform/PathUtils.h"
#include "platform/ErrorLog.h"
#include "player/PlayerControl.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>

namespace {

const QString kForm = QStringLiteral("frmCover");

}  // namespace

CoverWindow::CoverWindow(AppContext& context)
    : AppWindow(context, kForm)
    , m_watcher(new SongWatcher(context, this))
    , m_local(context.platform, [this] { return m_watcher->playerControl().isRunning(); })
    , m_resolver(new CoverResolver(this))
    , m_web(nullptr)
    , m_online(HttpLine::isOnline)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Orvella"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("picCover"));
    m_pictureLabel->setAutoFillBackground(true);
    m_pictureLabel->setPalette(black);
    m_pictureLabel->move(0, 0);
    m_hotZones = new CoverHotZones(m_watcher->playerControl(), context, *m_pictureLabel, this);
    connect(m_hotZones, &CoverHotZones::searchRequested, this, [this] { startWebSearch(); });
    connect(m_hotZones, &CoverHotZones::optionsRequested, this, &CoverWindow::optionsRequested);
    connect(m_hotZones, &CoverHotZones::notifierRestartRequested, this, &CoverWindow::restartNotifier);
    connect(m_hotZones, &CoverHotZones::notifierHoverRequested, this, &CoverWindow::onHoverWantsNotifier);

    m_showTimer.setObjectName(QStringLiteral("showTimer"));
    m_showTimer.setInterval(500);
    connect(&m_showTimer, &QTimer::timeout, this, &CoverWindow::onShowTimer);
    connect(m_watcher, &SongWatcher::songChanged, this, &CoverWindow::onSongChanged);
    connect(m_watcher, &SongWatcher::pauseChanged, this, &CoverWindow::restartUnlessHidden);
    connect(m_watcher, &SongWatcher::playerGone, this, &CoverWindow::playerGone);
    connect(m_watcher, &SongWatcher::artChanged, this,
            [this] { m_resolver->artChanged(m_watcher->generation(), m_watcher->artUrl()); });
    connect(m_resolver, &CoverResolver::resolved, this, &CoverWindow::onResolved);
    connect(m_resolver, &CoverResolver::shown, this, &CoverWindow::onShown);
    connect(m_resolver, &CoverResolver::faulted, this, &CoverWindow::onFault);

    WebSearchLauncher::Window web;
    web.owner = this;
    web.isCurrent = [this](quint64 generation) { return generation == m_watcher->generation(); };
    web.hooks = [this](const WebSearchLauncher::Song& song) { return webHooks(song); };
    web.askUser = [this](const QString& keywords) {
        return CoverSearchDialog::ask(m_ctx.platform.shell, keywords, m_ctx.state.searchConfirmed, this);
    };
    m_web = new WebSearchLauncher(context, std::move(web), this);
}

CoverWindow::~CoverWindow() = default;

PlayerControl& CoverWindow::playerControl()
{
    return m_watcher->playerControl();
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
    m_watcher->start();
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
    state.hideTooltips = Schema::raw(store, Schema::Tooltips) == QLatin1String("1");
    state.balloonOn = Schema::raw(store, Schema::Balloon) == QLatin1String("1");
    state.alwaysOnTop = Schema::raw(store, Schema::AlwaysOnTop) == QLatin1String("1");
    state.hideNotifier = Schema::raw(store, Schema::Hide) == QLatin1String("1");
    state.exiting = false;
    state.coverLoaded = true;

    layoutWindow();
    // The playing song is read now, so that its cover is found on the resolver's thread while this one
    // puts up the window and its case; the no-cover picture is for a start without a song to look up.
    m_watcher->pollPlayer();
    if (m_watcher->songText().isEmpty())
        showNoCoverAtLoad();

    m_watcher->startPlaybackWhenAsked();

    if (state.alwaysOnTop)
        WindowPlacement::setTopmost(*this);
    else
        WindowPlacement::setNotTopmost(*this);
    show();
    raise();
    emit caseDue();
}

void CoverWindow::readSettings()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const QString& programFolder = m_ctx.platform.programFolder;
    m_download = Schema::raw(store, Schema::Download);
    m_steps.embedded = Schema::raw(store, Schema::EmbeddedCover) != QLatin1String("0");
    m_steps.player = Schema::raw(store, Schema::PlayerCover) != QLatin1String("0");
    m_hotZones->setHoverShowsNotifier(Schema::raw(store, Schema::Hover) == QLatin1String("1"));
    m_local.setRules({Schema::raw(store, Schema::Scan), Schema::raw(store, Schema::AltCover),
                      Schema::text(store, Schema::NoCover, programFolder),
                      Schema::raw(store, Schema::Resize) == QLatin1String("Ratio")});
}

void CoverWindow::layoutWindow()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const double f = caseFactorOf(Schema::raw(store, Schema::CaseSize));
    m_ctx.state.caseFactor = f;
    const double twipsPerPixel = WindowPlacement::twipsPerPixel(this);
    const QSizeF twips = CoverLayout::pictureTwips(f);
    m_pictureSize = CoverLayout::toPixels(twips, twipsPerPixel);
    m_pictureLabel->resize(m_pictureSize);
    setFixedSize(m_pictureSize);
    m_steps.rules = m_local.rules();
    m_steps.area = m_pictureSize;
    m_resolver->setSteps(CoverSteps::make(m_ctx.platform, m_steps));
    m_hotZones->layout(twips, twipsPerPixel);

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
            place.setX(CoverLayout::toPixels(leftTwips, twipsPerPixel));
        const float topTwips = top.toFloat(&ok);
        if (ok)
            place.setY(CoverLayout::toPixels(topTwips, twipsPerPixel));
        // A place stored before a monitor was unplugged or the resolution dropped would leave the cover where
        // nobody can see or reach it: it then starts centred, as the first time.
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->geometry());
        const QScreen* primary = QGuiApplication::primaryScreen();
        place = CoverLayout::placeOnScreens(place, m_pictureSize, screens,
                                            primary != nullptr ? primary->geometry() : QRect(0, 0, 1024, 768));
    }
    move(place);
}

void CoverWindow::showNoCoverAtLoad()
{
    // Asked of the disk alone, not through fileExists: that answers false until the player runs, which
    // would leave a black square at every start without a player.
    const QString& noCover = m_local.rules().noCover;
    if (!QFileInfo(noCover).isFile())
        return;
    try {
        showPicture(loadPicture(noCover, false));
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
    m_watcher->stop();
    m_resolver->cancel();
    m_showTimer.stop();
    m_ctx.state.coverLoaded = false;
}

// ---------------------------------------------------------------------------------------------------------
// The song on the desktop

void CoverWindow::onSongChanged()
{
    // A new song's cover, paused or playing, is found off the interface thread and drawn when it comes.
    m_resolver->resolve(m_watcher->generation(), currentSong());
    restartUnlessHidden();
}

CoverResolver::Song CoverWindow::currentSong() const
{
    return {m_watcher->songPath(), m_watcher->artUrl(), m_watcher->album(), m_watcher->albumArtist(),
            m_watcher->snapshot().present};
}

bool CoverWindow::isResolving() const
{
    return m_resolver->isBusy();
}

void CoverWindow::onResolved(quint64 generation, const CoverResolver::Result& result)
{
    if (generation != m_watcher->generation())
        return;
    if (!result.picture.isNull())
        showPicture(result.picture);
    const bool none = result.source == CoverResolver::Source::NoCover || result.source == CoverResolver::Source::None;
    if (none && m_faultySong != generation)
        startWebSearchSoon(generation);
}

void CoverWindow::onShown(quint64 generation, const CoverResolver::Result& result)
{
    if (generation == m_watcher->generation() && !result.picture.isNull())
        showPicture(result.picture);
}

void CoverWindow::onFault(const CoverResolver::Fault& fault)
{
    // A folder that cannot be read or holds a picture that does not decode gets no web copy beside it.
    if (fault.folder == PathUtils::folderOfPath(m_watcher->songPath()))
        m_faultySong = m_watcher->generation();
    CoverFaultBox::report(m_ctx.platform, &m_ctx.windows, fault);
}

void CoverWindow::restartNotifier()
{
    emit notifierDismissed();
    m_showTimer.start();
}

void CoverWindow::restartUnlessHidden()
{
    if (!m_ctx.state.hideNotifier)
        restartNotifier();
}

void CoverWindow::onHoverWantsNotifier()
{
    if (!m_showTimer.isActive())
        m_showTimer.start();
}

void CoverWindow::onShowTimer()
{
    m_showTimer.stop();
    emit notifierDue();
}

void CoverWindow::startWebSearch(bool automatic)
{
    emit webSearchRequested();
    m_web->start({m_watcher->generation(), m_watcher->songPath(), m_watcher->albumArtist(), m_watcher->album()},
                 automatic);
}

WebCoverSearch::CoverHooks CoverWindow::webHooks(const WebSearchLauncher::Song& song)
{
    // The search holds its own song: it is current only while the window still shows that song (for a song
    // without a file: that album). Its pictures are read and scaled off the interface thread like every other.
    const QPointer<CoverWindow> window(this);
    const QString songPath = song.file;
    WebCoverSearch::CoverHooks hooks;
    hooks.isCurrent = [window, song] {
        const CoverWindow* w = window.data();
        return w != nullptr && w->watcher().songPath() == song.file &&
               (QDir::isAbsolutePath(PathUtils::folderOfPath(song.file)) ||
                (w->watcher().album() == song.album && w->watcher().albumArtist() == song.artist));
    };
    hooks.showPicture = [window](const QString& path, bool keepRatio) {
        if (CoverWindow* w = window.data(); w != nullptr)
            w->m_resolver->show(w->m_watcher->generation(),
                                [path, keepRatio, area = w->m_pictureSize](const CoverResolver::Cancelled&) {
                                    return CoverSteps::pictureFile(path, keepRatio, area, CoverResolver::Source::Web,
                                                                   QStringLiteral("RunCoverQuery"));
                                });
    };
    hooks.showLocalCover = [window, songPath] {
        if (CoverWindow* w = window.data(); w != nullptr)
            w->showFolderCover(songPath);
    };
    return hooks;
}

// ---------------------------------------------------------------------------------------------------------
// The picture area

QImage CoverWindow::loadPicture(const QString& path, bool maintainRatio) const
{
    return PictureLoader::loadPictureResized(path, m_pictureSize.width(), m_pictureSize.height(), 0, maintainRatio);
}

void CoverWindow::showPicture(const QImage& picture)
{
    m_picture = picture;
    m_pictureLabel->setPixmap(QPixmap::fromImage(picture));
    // The last picture and the buffers of this one's decoding are free now; given back once it is drawn.
    QTimer::singleShot(kReleaseAfterMs, this, [] { MemoryRelease::releaseFree(); });
    emit pictureShown();
}

void CoverWindow::startWebSearchSoon(quint64 generation)
{
    // Started from the event loop, once the no-cover picture is painted and the handler is over: the Cover
    // Search dialog may wait for the user meanwhile. A newer song by then has its own search.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_watcher->generation())
            return;
        // A song without a folder (a stream, a player that names no file) is searched by the album the player
        // tells, and only then.
        const QString folder = PathUtils::folderOfPath(m_watcher->songPath());
        const bool searchable = QDir::isAbsolutePath(folder) || (!m_watcher->album().trimmed().isEmpty() &&
                                                                 !m_watcher->albumArtist().trimmed().isEmpty());
        if (searchable && m_download == QLatin1String("1") && m_online && m_online())
            startWebSearch(true);
    });
}

void CoverWindow::showFolderCover(const QString& songPath)
{
    CoverResolver::Song song = currentSong();
    song.file = songPath;
    m_resolver->show(m_watcher->generation(),
                     [platform = &m_ctx.platform, steps = m_steps, song](const CoverResolver::Cancelled&) {
                         return CoverSteps::localCover(*platform, steps, song);
                     });
}
