#include "app/TrayHost.h"
#include "options/OptionsDialog.h"

#include "desktop/CoverWindow.h"
#include "settings/Schema.h"
#include "settings/SettingsTree.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/IShell.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/ErrorLog.h"
#include "app/AppExit.h"
#include "app/TrayActions.h"
#include "app/WindowActions.h"
#include "winamp/WinampAPI.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>

#include <algorithm>

namespace {

const QString kForm = QStringLiteral("frmIni");

}  // namespace

TrayHost::TrayHost(AppContext& context)
    : AppWindow(context, kForm)
{
    // Never shown: it only owns the tray icon, its menu and the start-up.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DontShowOnScreen);
    buildMenu();
}

TrayHost::~TrayHost() = default;

WinampAPI& TrayHost::winamp()
{
    if (!m_winamp)
        m_winamp = std::make_unique<WinampAPI>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_winamp;
}

void TrayHost::onLoad()
{
    try {
        runStartup();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void TrayHost::runStartup()
{
    const QIcon icon(Schema::programFile(m_ctx.platform.programFolder, QStringLiteral("orvella.png")));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    ISettingsStore& store = m_ctx.platform.settings;
    // Settings of a layout without the Skins key are discarded whole.
    if (!SettingsTree::keyExists(store, Schema::kSkinsKey)) {
        SettingsTree::deleteTree(store, Schema::kProductKey);
        QApplication::processEvents();
    }

    m_ctx.state.runningTray = Schema::raw(store, Schema::Tray);
    if (m_ctx.state.runningTray != QLatin1String("0")) {
        TrayActions::addTrayIcon(m_ctx, m_trayMenu.get());
        startPlayer();
        if (m_ctx.state.coverLoaded)
            return;
        m_ctx.windows.load<CoverWindow>();
    } else {
        startPlayer();
        if (!m_ctx.state.coverLoaded)
            m_ctx.windows.load<CoverWindow>();
        m_ctx.windows.unload<TrayHost>();
    }
}

void TrayHost::onUnload()
{
    TrayActions::removeTrayIcon(m_ctx);
}

void TrayHost::removeOrAddTray()
{
    TrayActions::removeOrAddTray(m_ctx, m_trayMenu.get());
}

void TrayHost::buildMenu()
{
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->setObjectName(QStringLiteral("sysPop"));
    m_trayMenu->setTitle(QStringLiteral("Pop"));
    addEntry("mPrevious", QStringLiteral("Previous"), &TrayHost::onPrevious);
    addEntry("mPlay", QStringLiteral("Play"), &TrayHost::onPlay);
    addEntry("mPause", QStringLiteral("Pause"), &TrayHost::onPause);
    addEntry("mStop", QStringLiteral("Stop"), &TrayHost::onStop);
    addEntry("mNext", QStringLiteral("Next"), &TrayHost::onNext);
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("s2"));
    addEntry("mShow", QStringLiteral("Show"), &TrayHost::onShow);
    addEntry("mSearch", QStringLiteral("Search cover"), &TrayHost::onSearchCover);
    addEntry("mLog", QStringLiteral("View log"), &TrayHost::onViewLog);
    addEntry("mOptions", QStringLiteral("Options"), &TrayHost::onOptions);
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("mS1"));
    addEntry("mExit", QStringLiteral("Exit"), &TrayHost::exitProgram);
}

QAction* TrayHost::addEntry(const char* name, const QString& caption, void (TrayHost::*handler)())
{
    QAction* entry = m_trayMenu->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    // Queued: the handler runs once the menu has closed, and may unload this window.
    connect(entry, &QAction::triggered, this, handler, Qt::QueuedConnection);
    return entry;
}

void TrayHost::onPrevious()
{
    winamp().previous();
}

void TrayHost::onPlay()
{
    winamp().play();
}

void TrayHost::onPause()
{
    winamp().pause();
}

void TrayHost::onStop()
{
    winamp().stop();
}

void TrayHost::onNext()
{
    winamp().next();
}

void TrayHost::onShow()
{
    WindowActions::bringCaseForward(m_ctx);
}

void TrayHost::onSearchCover()
{
    if (CoverWindow* cover = m_ctx.windows.get<CoverWindow>())
        cover->startWebSearch();
}

void TrayHost::onViewLog()
{
    TrayActions::viewLog(m_ctx);
}

void TrayHost::onOptions()
{
    // Loading a form that is not built answers null: then there is nothing to show.
    if (AppWindow* options = m_ctx.windows.loadWindow<OptionsDialog>()) {
        options->show();
        options->raise();
        options->activateWindow();
    }
}

void TrayHost::startPlayer()
{
    try {
        runStartPlayer();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("GetWinampRun"));
    }
}

void TrayHost::runStartPlayer()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const QString path = Schema::raw(store, Schema::WinampPath);
    const QString start = Schema::raw(store, Schema::Start);
    if (start != QLatin1String("1") || path.isEmpty())
        return;
    if (winamp().isRunning())
        return;
    // The last part of the path is the program even without an extension (Linux programs have none), so it
    // is split off here rather than by fileNameOfPath, which takes a last part without a dot for a folder.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString folder = path.left(cut);
    const QString program = path.mid(cut);
    // The result is not checked: a path that names no program only leaves Orvella waiting for a player.
    m_ctx.platform.shell.startProgram(program, folder);
}

void TrayHost::exitProgram()
{
    AppExit::exitSequence(m_ctx, winamp(), true, kForm, QStringLiteral("mExit_Click"));
}
