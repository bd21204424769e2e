#include "desktop/CoverWindow.h"

#include "desktop/CaseWindow.h"
#include "desktop/CoverHotZones.h"
#include "desktop/CoverSearchDialog.h"
#include "picture/PictureLoader.h"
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

}  // namespace

namespace {

// The cover window's search: its song, its picture area and its local cover. A failure to start (a song
// file that cannot be read) is reported through the error log here, so every caller (the automatic start,
// the double click, the tray) can start a search from an event handler.
void startWebSearchFor(CoverWindow& cover, AppContext& context, bool automatic)
{
    const QPointer<CoverWindow> window(&cover);
    const QString songPath = cover.watcher().songPath();
    WebCoverRules::CoverWindowLink link;
    link.songPath = songPath;
    link.playerArtist = cover.watcher().albumArtist();
    link.playerAlbum = cover.watcher().album();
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
        return w != nullptr && w->watcher().songPath() == songPath;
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
    , m_watcher(new SongWatcher(context, this))
    , m_local(context.platform, [this] { return m_watcher->winamp().isRunning(); })
    , m_reader(new CoverReader(this))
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

    showTimer.setInterval(500);
    connect(&showTimer, &QTimer::timeout, this, &CoverWindow::onShowTimer);
    connect(m_watcher, &SongWatcher::songChanged, this, &CoverWindow::onSongChanged);
    connect(m_watcher, &SongWatcher::playerGone, this, &CoverWindow::playerGone);
    connect(m_watcher, &SongWatcher::artChanged, this, &CoverWindow::onArtChanged);
    connect(m_reader, &CoverReader::coverRead, this, &CoverWindow::onCoverRead);
}

CoverWindow::~CoverWindow() = default;

WinampAPI& CoverWindow::winamp()
{
    return m_watcher->winamp();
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
    state.tooltips = Schema::raw(store, Schema::Tooltips);
    state.runningBalloon = Schema::raw(store, Schema::Balloon);
    state.alwaysOnTop = Schema::raw(store, Schema::AlwaysOnTop);
    state.hide = Schema::raw(store, Schema::Hide);
    state.exiting = false;
    state.coverLoaded = true;

    layoutWindow();
    showNoCoverAtLoad();

    m_watcher->startPlaybackWhenAsked();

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
    m_download = Schema::raw(store, Schema::Download);
    m_embeddedCover = Schema::raw(store, Schema::EmbeddedCover) != QLatin1String("0");
    m_playerCover = Schema::raw(store, Schema::PlayerCover) != QLatin1String("0");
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
    showTimer.stop();
    m_ctx.state.coverLoaded = false;
}

// ---------------------------------------------------------------------------------------------------------
// The song on the desktop

void CoverWindow::onSongChanged()
{
    // Runs inside the watcher's tick: a failure is reported from the event loop once the tick is over, so no
    // box waits for the user while the player goes on and this window may go.
    const bool pattern = m_local.rules().scan == QLatin1String("Pattern");
    try {
        if (m_watcher->songText() == SongWatcher::kPaused) {
            restartUnlessHidden();
            return;
        }
        try {
            showChoice(m_local.choose(m_watcher->songPath()));
        } catch (const std::exception& error) {
            if (pattern)
                throw;
            ErrorLog::logExceptionLater(m_ctx.platform, &m_ctx.windows, error, kForm,
                                        QStringLiteral("SearchImageFile"));
        }
    } catch (const std::exception& error) {
        ErrorLog::logExceptionLater(m_ctx.platform, &m_ctx.windows, error, kForm, QStringLiteral("lblSong_Change"));
    }
}

void CoverWindow::showChoice(const LocalCoverSearch::Choice& choice)
{
    m_shownSource = choice.found ? ShownSource::Folder : ShownSource::NoCover;
    if (!choice.found && askReader(m_watcher->artUrl(), m_embeddedCover)) {
        // The no-cover picture waits for the reader's answer: a cover inside the song or from the player
        // usually comes within a few milliseconds, and the no-cover picture would only flash.
        restartUnlessHidden();
        return;
    }
    if (!choice.path.isEmpty())
        showPicture(loadPicture(choice.path, choice.keepRatio));
    restartUnlessHidden();
    if (!choice.found)
        startWebSearchLater(m_watcher->generation());
}

bool CoverWindow::askReader(const QString& artUrl, bool embedded)
{
    const QString& songPath = m_watcher->songPath();
    // Asked of the disk here, once: a stream or a song that is gone has nothing inside to read.
    const bool inFile = embedded && QDir::isAbsolutePath(songPath) && QFileInfo(songPath).isFile();
    const bool fromPlayer = m_playerCover && !artUrl.isEmpty();
    if (!inFile && !fromPlayer)
        return false;
    m_readerBusy = true;
    m_reader->request(m_watcher->generation(), inFile ? songPath : QString(), artUrl, inFile, fromPlayer);
    return true;
}

void CoverWindow::onCoverRead(quint64 generation, const QImage& image, CoverReader::Source source)
{
    if (generation != m_watcher->generation())
        return;
    const bool lateArt = !m_readerBusy;
    m_readerBusy = false;
    if (!image.isNull()) {
        const QSize area = m_pictureSize;
        showPicture(PictureLoader::fitPicture(image, area.width(), area.height(), 0, m_local.rules().keepRatio));
        m_shownSource = source == CoverReader::Source::Embedded ? ShownSource::Embedded : ShownSource::Player;
        return;
    }
    if (lateArt) {
        // Art that went away again: a stream's earlier picture is not kept.
        if (m_shownSource == ShownSource::Player)
            showNoCoverOnly();
        return;
    }
    showNoCoverOnly();
    startWebSearchLater(generation);
}

void CoverWindow::showNoCoverOnly()
{
    m_shownSource = ShownSource::NoCover;
    try {
        const LocalCoverSearch::Choice none = m_local.noCover();
        if (!none.path.isEmpty())
            showPicture(loadPicture(none.path, none.keepRatio));
    } catch (const std::exception& error) {
        ErrorLog::logExceptionLater(m_ctx.platform, &m_ctx.windows, error, kForm, QStringLiteral("lblSong_Change"));
    }
}

void CoverWindow::onArtChanged()
{
    // Only a picture that may have come from the player is replaced: one from the folder or the song stays,
    // and the late art is no new song (no notifier, no web search).
    if (m_shownSource != ShownSource::NoCover && m_shownSource != ShownSource::Player)
        return;
    if (!m_watcher->artUrl().isEmpty() || m_shownSource == ShownSource::Player) {
        // A first question still open is asked again with the new art, the song's own cover first.
        if (!askReader(m_watcher->artUrl(), m_readerBusy && m_embeddedCover) && m_shownSource == ShownSource::Player)
            showNoCoverOnly();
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

void CoverWindow::startWebSearch(bool automatic)
{
    emit webSearchRequested();
    startWebSearchFor(*this, m_ctx, automatic);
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
    pictureLabel->setPixmap(QPixmap::fromImage(picture));
    emit pictureShown();
}

void CoverWindow::startWebSearchLater(quint64 generation)
{
    // Started from the event loop, once the no-cover picture is painted and the tick is over: the Cover
    // Search dialog may wait for the user meanwhile. A newer song by then has its own search.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_watcher->generation())
            return;
        // A stream has no folder to save a cover into.
        const QString folder = PathUtils::folderOfPath(m_watcher->songPath());
        if (QDir::isAbsolutePath(folder) && m_download == QLatin1String("1") && m_online && m_online())
            startWebSearch(true);
    });
}

void CoverWindow::showLocalCover(const QString& songPath)
{
    const LocalCoverSearch::Choice choice = m_local.firstPicture(songPath);
    if (choice.path.isEmpty())
        return;
    showPicture(loadPicture(choice.path, choice.keepRatio));
    QApplication::processEvents();
}
