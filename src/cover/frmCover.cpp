/*
 * Drives the frameless cover window. A 1.5-second poll asks the player for the playing file and
 * title, and a changed title updates the notifier labels and starts a local cover search, either
 * by name (folder.jpg, then an alternative name) or by the folder's first picture. When none is
 * found the no-cover picture shows and, when downloads are allowed and the machine is online, a
 * web search starts. Each song change takes a new generation number, and work that lets events run
 * compares it to drop what is left of an older song. Further timers reload the notifier, press
 * play after load, resume polling after a pause and unload all windows once the player has exited.
 */
#include "cover/frmCover.h"

#include "cover/CoverHotZones.h"
#include "cover/modGDIPlusResizeBasic.h"
#include "cover/modLocalCover.h"
#include "cover/modSongText.h"
#include "cover/modWebCoverSearch.h"
#include "settings/Schema.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/OrvError.h"
#include "shell/Platform.h"
#include "shell/modAPI.h"
#include "shell/modApiCommon.h"
#include "shell/modError.h"
#include "shell/modHotKey.h"
#include "winamp/WinampAPI.h"
#include "winamp/modWinamp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>

namespace {

// Names the form to its base class and to most errors this file logs.
const QString kForm = QStringLiteral("frmCover");
// GoNotifier and TrimLR report under the name of the module they came from.
const QString kNotifierModule = QStringLiteral("frmOrvella");
const QString kPaused = QStringLiteral("Paused");

// Compared with winamp().Status(): the playing and paused states.
constexpr int kStatusPlaying = 1;
constexpr int kStatusPaused = 3;

}  // namespace

frmCover::frmCover(AppContext& context)
    : Form(context, kForm)
    , m_online(modWebCoverSearch::IsOnline)
{
    // A frameless tool window that does not take focus when shown.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Orvella"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    picCover = new QLabel(this);
    picCover->setObjectName(QStringLiteral("picCover"));
    picCover->setAutoFillBackground(true);
    picCover->setPalette(black);
    picCover->move(0, 0);
    m_hotZones = new CoverHotZones(*this, context, *picCover);

    // Timer1 polls the player; tmrShow delays reloading the notifier background; tmrPlay,
    // tmrPaused and tmrEnd keep ticking until the player reaches the state each waits for.
    Timer1.setInterval(1500);
    tmrShow.setInterval(500);
    tmrPlay.setInterval(1500);
    tmrPaused.setInterval(1500);
    tmrEnd.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, &frmCover::Timer1_Timer);
    connect(&tmrShow, &QTimer::timeout, this, &frmCover::tmrShow_Timer);
    connect(&tmrPlay, &QTimer::timeout, this, &frmCover::tmrPlay_Timer);
    connect(&tmrPaused, &QTimer::timeout, this, &frmCover::tmrPaused_Timer);
    connect(&tmrEnd, &QTimer::timeout, this, &frmCover::tmrEnd_Timer);
}

frmCover::~frmCover() = default;

WinampAPI& frmCover::winamp()
{
    // Made on first use and kept for the window's life; it is handed a callback that pumps the
    // event loop.
    if (!m_winamp)
        m_winamp = std::make_unique<WinampAPI>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_winamp;
}

double frmCover::CaseFactorOf(const QString& caseSize)
{
    // Only these four strings scale the case: "0.7" gives 0.7, while "0.85", "1" or an empty value
    // give 1.0.
    for (const char* factor : {"0.9", "0.8", "0.7", "0.6"})
        if (caseSize == QLatin1String(factor))
            return caseSize.toDouble();
    return 1.0;
}

QString frmCover::TrimLR(const QString& text, int left, int right)
{
    return modSongText::TrimLR(text, left, right);
}

// ---------------------------------------------------------------------------------------------------------
// Load and unload

void frmCover::Form_Load()
{
    // The poll runs from the window's creation on, whatever the rest of the load does.
    Timer1.start();
    // A failing load is logged, not raised; the poll started above keeps running.
    try {
        runLoad();
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void frmCover::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    AppState& state = m_ctx.state;
    // Fills m_held first: the no-cover path and the Play setting used below come from it.
    readSettings();
    // The web search's document is made by the web search itself when it first runs.
    modHotKey::RegNewHotKey(m_ctx, *this);
    state.tooltips = Schema::raw(store, Schema::Tooltips);
    state.runningBalloon = Schema::raw(store, Schema::Balloon);
    state.alwaysOnTop = Schema::raw(store, Schema::AlwaysOnTop);
    state.hide = Schema::raw(store, Schema::Hide);
    state.exiting = false;
    state.coverLoaded = true;

    // Must come before any picture loads, since loadPicture scales to m_pictureSize, which is set
    // here.
    layoutWindow();
    showNoCoverAtLoad();

    // When the player is not already playing and Play is "1", tmrPlay waits for the player to run
    // and then starts playback once.
    if (winamp().Status() != kStatusPlaying) {
        if (m_held.play == QLatin1String("1"))
            tmrPlay.start();
        else
            tmrPlay.stop();
    }

    if (state.alwaysOnTop == QLatin1String("1"))
        modAPI::SetTopmost(*this);
    else
        modAPI::SetNotTopmost(*this);
    show();
    raise();
    // The case window is raised after the cover, so it lies above it.
    if (Form* caseWindow = m_ctx.forms.load(QStringLiteral("frmCase"))) {
        caseWindow->show();
        caseWindow->raise();
    }
}

void frmCover::readSettings()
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
    // The hover setting goes straight to the hot zones instead of being held.
    m_hotZones->setHoverShowsNotifier(Schema::raw(store, Schema::Hover) == QLatin1String("1"));
    m_held.altCover = Schema::raw(store, Schema::AltCover);
    m_held.noCover = Schema::text(store, Schema::NoCover, programFolder);
    // Only the exact value "Ratio" keeps the picture's proportions; anything else stretches it.
    m_held.maintainRatio = Schema::raw(store, Schema::Resize) == QLatin1String("Ratio");
    m_held.exitWithWinamp = Schema::raw(store, Schema::End) == QLatin1String("1");
    m_held.play = Schema::raw(store, Schema::Play);
}

void frmCover::layoutWindow()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const double f = CaseFactorOf(Schema::raw(store, Schema::CaseSize));
    m_ctx.state.caseFactor = f;
    // Sizes are reckoned in twips and turned into pixels with this window's ratio.
    const double tpp = modAPI::TwipsPerPixel(this);
    const QSizeF twips = modCoverLayout::PictureTwips(f);
    m_pictureSize = modCoverLayout::ToPixels(twips, tpp);
    picCover->resize(m_pictureSize);
    // The window is exactly the picture's size.
    setFixedSize(m_pictureSize);
    m_hotZones->layout(twips, tpp);

    const QString top = Schema::raw(store, Schema::Top);
    const QString left = Schema::raw(store, Schema::Left);
    QPoint place = pos();
    // Both values empty centres the window on the primary screen, or on a 1024x768 area when there
    // is none; a 300-pixel square on a 1920x1080 screen at 0,0 goes to 810,390.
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
            place.setX(modCoverLayout::ToPixels(leftTwips, tpp));
        const float topTwips = top.toFloat(&ok);
        if (ok)
            place.setY(modCoverLayout::ToPixels(topTwips, tpp));
    }
    move(place);
}

void frmCover::showNoCoverAtLoad()
{
    // Asked of the disk alone, not through FileExists: that answers false until the player runs, which
    // would leave a black square at every start without a player.
    if (!QFileInfo(m_held.noCover).isFile())
        return;
    try {
        // The no-cover picture is stretched to the whole area.
        showPicture(loadPicture(m_held.noCover, false));
    } catch (const std::exception& error) {
        // A damaged no-cover picture costs the picture, not the rest of the load.
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void frmCover::Form_Unload()
{
    try {
        // A failure to release the hot key is logged and the timers are still stopped.
        modHotKey::UnregHotKey(m_ctx);
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("Form_Unload"));
    }
    // The window is destroyed only once control is back in the event loop; no tick may run before that.
    Timer1.stop();
    tmrShow.stop();
    tmrPlay.stop();
    tmrPaused.stop();
    tmrEnd.stop();
    // Marks the cover window as gone for the rest of the program.
    m_ctx.state.coverLoaded = false;
    // A handling still running further up the stack stops at its next check.
    ++m_generation;
}

// ---------------------------------------------------------------------------------------------------------
// The song watcher

QString frmCover::readPlayingFile()
{
    return modWinamp::ReadPlayingFile(m_ctx.platform.player);
}

void frmCover::Timer1_Timer()
{
    // One tick asks the player once for each thing it needs.
    const PlayerPoll poll(m_ctx.platform.player);
    try {
        if (!winamp().IsRunning())
            return;
        // The flag is cleared so tmrEnd starts only at the first tick that finds the player
        // running; tmrEnd then waits for the player to exit.
        if (m_held.exitWithWinamp) {
            m_held.exitWithWinamp = false;
            tmrEnd.start();
        }
        txtSongPath = readPlayingFile();
        // setTxtSong reacts only to a changed text, so an unchanged title between ticks does
        // nothing.
        setTxtSong(QString::fromStdString(winamp().SongTitle()));
        // On pause the poll stops and tmrPaused takes over; the text becomes "Paused", so when
        // play resumes the real title differs again and the cover is looked for anew.
        if (winamp().Status() == kStatusPaused) {
            Timer1.stop();
            tmrPaused.start();
            setTxtSong(kPaused);
        }
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("Timer1_Timer"));
    }
}

void frmCover::setTxtSong(const QString& text)
{
    // The same text twice starts no second search.
    if (text == m_txtSong)
        return;
    m_txtSong = text;
    lblSong_Change();
}

void frmCover::lblSong_Change()
{
    try {
        if (m_txtSong.isEmpty())
            return;
        if (!winamp().IsRunning())
            return;
        // Labels are set before the pause check; for a pause they are then replaced by "Paused"
        // with no artist, and no cover is searched.
        GoNotifier();
        if (m_txtSong == kPaused) {
            lblTitle = kPaused;
            lblArtist.clear();
            restartUnlessHidden();
            return;
        }
        // Taking a new generation makes any handling of the previous song still running count as
        // superseded.
        const CoverJob job = newJob();
        // Scan "Pattern" looks for named files; any other value shows the folder's first picture.
        if (m_held.scan == QLatin1String("Pattern"))
            searchPatternCover(job);
        else
            searchImageFile(job);
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("lblSong_Change"));
    }
}

void frmCover::GoNotifier()
{
    try {
        if (!winamp().IsRunning())
            return;
        if (m_txtSong.isEmpty())
            return;
        AppState& state = m_ctx.state;
        // The check uses the first six characters of the polled text.
        if (m_txtSong.left(6) == QLatin1String("Winamp")) {
            // The player shows its own name when no song is loaded.
            lblTitle = QStringLiteral("Orvella");
            lblArtist.clear();
            state.songParts[0].clear();
            state.songParts[1] = lblTitle;
            return;
        }
        // The title is read again from the player rather than taken from m_txtSong; songParts
        // keeps artist first, title second.
        const modSongText::Split split = modSongText::SplitTitle(QString::fromStdString(winamp().SongTitle()));
        lblTitle = split.title;
        lblArtist = split.artist;
        state.songParts[0] = split.artist;
        state.songParts[1] = split.title;
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kNotifierModule, QStringLiteral("GoNotifier"));
    }
}

void frmCover::NotifierRestart()
{
    // Both notifier windows close now; tmrShow reloads the background 500 ms later.
    m_ctx.forms.unload(QStringLiteral("frmLabel"));
    m_ctx.forms.unload(QStringLiteral("frmBack"));
    tmrShow.start();
}

void frmCover::restartUnlessHidden()
{
    // Hide "1" keeps the notifier from coming back.
    if (m_ctx.state.hide != QLatin1String("1"))
        NotifierRestart();
}

void frmCover::tmrShow_Timer()
{
    // Works as a single shot: one reload per restart.
    tmrShow.stop();
    m_ctx.forms.load(QStringLiteral("frmBack"));
}

void frmCover::tmrPlay_Timer()
{
    if (!winamp().IsRunning())
        return;
    // Stopped before Play so playback is asked for only once.
    tmrPlay.stop();
    winamp().Play();
}

void frmCover::tmrPaused_Timer()
{
    // Keeps waiting while the player is still paused or stopped.
    if (winamp().Status() != kStatusPlaying)
        return;
    tmrPaused.stop();
    Timer1.start();
}

void frmCover::tmrEnd_Timer()
{
    try {
        if (winamp().IsRunning())
            return;
        // Both timers stop before the windows unload, so no tick runs during the shutdown.
        tmrEnd.stop();
        Timer1.stop();
        m_ctx.state.exiting = true;
        // Window positions are not saved on this path. `this` lives on until the event loop deletes it.
        FormHolder& forms = m_ctx.forms;
        for (const char* name : {"frmOptions", "frmCover", "frmCase", "frmIni", "frmBack", "frmLabel"})
            forms.unload(QString::fromLatin1(name));
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("tmrEnd_Timer"));
    }
}

void frmCover::GoWebCoverSearch()
{
    // The signal goes out before the search starts.
    emit webSearchRequested();
    modWebCoverSearch::GoWebCoverSearch(*this, m_ctx);
}

// ---------------------------------------------------------------------------------------------------------
// The local cover search

frmCover::CoverJob frmCover::newJob()
{
    CoverJob job = jobFor(txtSongPath);
    job.generation = ++m_generation;
    return job;
}

frmCover::CoverJob frmCover::jobFor(const QString& songPath) const
{
    CoverJob job;
    job.songPath = songPath;
    job.folder = modApiCommon::FolderOfPath(songPath);
    // Keeps the current generation, so such a job does not supersede a handling already running.
    job.generation = m_generation;
    return job;
}

bool frmCover::superseded(const CoverJob& job) const
{
    // A newer song's handling ran while this one let events run: what is left of this one would put the
    // older song's notifier or web search over the newer song.
    return job.generation != m_generation;
}

bool frmCover::FileExists(const QString& path)
{
    // Answers false while the player is not running, for an empty path, and on any exception,
    // which is logged with the path.
    try {
        if (!winamp().IsRunning())
            return false;
        if (path.isEmpty())
            return false;
        return QFileInfo::exists(path);
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("FileExists: ") + path);
        return false;
    }
}

QImage frmCover::loadPicture(const QString& path, bool maintainRatio) const
{
    // Scales the picture to the window's picture area.
    return modGDIPlusResizeBasic::LoadPictureResized(path, m_pictureSize.width(), m_pictureSize.height(), 0,
                                                     maintainRatio);
}

void frmCover::showPicture(const QImage& picture)
{
    // The image is kept besides being shown.
    m_picture = picture;
    picCover->setPixmap(QPixmap::fromImage(picture));
}

void frmCover::pumpEventsOnce()
{
    QApplication::processEvents();
}

void frmCover::startWebSearchWhenAllowed(const CoverJob& job)
{
    // A stream has no folder to save a cover into.
    if (QDir::isAbsolutePath(job.folder) && m_held.download == QLatin1String("1") && m_online && m_online())
        GoWebCoverSearch();
}

void frmCover::SearchPatternCover()
{
    try {
        searchPatternCover(newJob());
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("lblSong_Change"));
    }
}

bool frmCover::showFileIfExists(const QString& path, bool maintainRatio)
{
    // Answers whether a picture was shown, so callers can try the next candidate.
    if (!FileExists(path))
        return false;
    showPicture(loadPicture(path, maintainRatio));
    return true;
}

bool frmCover::showNoCover()
{
    // The no-cover picture is always stretched to the whole area.
    return showFileIfExists(m_held.noCover, false);
}

void frmCover::searchPatternCover(const CoverJob& job)
{
    // A path that names no folder (no song, a stream) must not find pictures in the working folder.
    const bool inFolder = QDir::isAbsolutePath(job.folder);
    // Each name is looked up in the song's folder; with AltCover empty only folder.jpg is tried,
    // and the first that exists is shown.
    const QString cover = inFolder ? modLocalCover::NamedFile(job.folder, QStringLiteral("folder.jpg")) : QString();
    const QString alternative =
        inFolder && !m_held.altCover.isEmpty() ? modLocalCover::NamedFile(job.folder, m_held.altCover) : QString();
    if (showFileIfExists(cover, m_held.maintainRatio) ||
        (!alternative.isEmpty() && showFileIfExists(alternative, m_held.maintainRatio))) {
        restartUnlessHidden();
        return;
    }
    // Nothing found: the no-cover picture, the notifier, then a web search when allowed.
    showNoCover();
    restartUnlessHidden();
    startWebSearchWhenAllowed(job);
}

QString frmCover::firstPictureOf(const CoverJob& job)
{
    // No file playing (an idle player, a stream) names no folder: that is no cover, not a failure worth a
    // message box at every pause between songs. A folder that is named but missing is still reported.
    if (!QDir::isAbsolutePath(job.folder))
        return {};
    // Only the first picture the folder listing gives is used.
    const QStringList pictures = modLocalCover::PictureFiles(job.folder);
    return pictures.isEmpty() ? QString() : modLocalCover::JoinFolder(job.folder, pictures.first());
}

void frmCover::SearchImageFile()
{
    searchImageFile(newJob());
}

void frmCover::searchImageFile(const CoverJob& job)
{
    try {
        const QString path = firstPictureOf(job);
        if (path.isEmpty()) {
            showNoCover();
            // The picture is painted before a web search starts.
            pumpEventsOnce();
            // Events ran above; a newer song may have started its own handling meanwhile.
            if (superseded(job))
                return;
            restartUnlessHidden();
            startWebSearchWhenAllowed(job);
            return;
        }
        // Goes through FileExists, so nothing is shown while the player is not running.
        showFileIfExists(path, m_held.maintainRatio);
        restartUnlessHidden();
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("SearchImageFile"));
    }
}

void frmCover::ShowLocalCover()
{
    // Uses the current generation, so showing the cover again does not cut off a song change in
    // progress.
    showLocalCover(jobFor(txtSongPath));
}

void frmCover::ShowLocalCover(const QString& songPath)
{
    showLocalCover(jobFor(songPath));
}

void frmCover::showLocalCover(const CoverJob& job)
{
    const QString path = firstPictureOf(job);
    // Events run only when a picture, found or no-cover, was actually shown.
    if (path.isEmpty() ? showNoCover() : showFileIfExists(path, m_held.maintainRatio))
        pumpEventsOnce();
}
