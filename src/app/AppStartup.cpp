#include "app/AppStartup.h"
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
#include "app/TrayActions.h"
#include "app/WindowActions.h"
#include "player/PlayerControl.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>

#include <algorithm>

namespace {

const QString kForm = QStringLiteral("frmIni");

}  // namespace

AppStartup::AppStartup(AppContext& context)
    : AppWindow(context, kForm)
{
    // Never shown: it only owns the tray icon, its menu and the start-up.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DontShowOnScreen);
    buildMenu();
}

AppStartup::~AppStartup() = default;

PlayerControl& AppStartup::playerControl()
{
    if (!m_playerControl)
        m_playerControl = std::make_unique<PlayerControl>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_playerControl;
}

void AppStartup::onLoad()
{
    try {
        runStartup();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void AppStartup::runStartup()
{
    const QIcon icon = TrayActions::programIcon(m_ctx.platform.programFolder);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    ISettingsStore& store = m_ctx.platform.settings;
    // Settings of a layout without the Skins key are discarded whole.
    if (!SettingsTree::keyExists(store, Schema::kSkinsKey)) {
        SettingsTree::deleteTree(store, Schema::kProductKey);
        QApplication::processEvents();
    }

    const QString tray = Schema::raw(store, Schema::Tray);
    m_ctx.state.trayShown = tray != QLatin1String("0");
    m_ctx.state.trayOn = tray == QLatin1String("1");
    if (m_ctx.state.trayShown) {
        TrayActions::addTrayIcon(m_ctx, m_trayMenu.get());
        startPlayer();
        if (m_ctx.state.coverLoaded)
            return;
        m_ctx.windows.load<CoverWindow>();
    } else {
        startPlayer();
        if (!m_ctx.state.coverLoaded)
            m_ctx.windows.load<CoverWindow>();
        m_ctx.windows.unload<AppStartup>();
    }
}

void AppStartup::onUnload()
{
    TrayActions::removeTrayIcon(m_ctx);
}

void AppStartup::removeOrAddTray()
{
    TrayActions::removeOrAddTray(m_ctx, m_trayMenu.get());
}

void AppStartup::buildMenu()
{
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->setObjectName(QStringLiteral("sysPop"));
    m_trayMenu->setTitle(QStringLiteral("Pop"));
    addEntry("mPrevious", QStringLiteral("Previous"), &AppStartup::onPrevious);
    addEntry("mPlay", QStringLiteral("Play"), &AppStartup::onPlay);
    addEntry("mPause", QStringLiteral("Pause"), &AppStartup::onPause);
    addEntry("mStop", QStringLiteral("Stop"), &AppStartup::onStop);
    addEntry("mNext", QStringLiteral("Next"), &AppStartup::onNext);
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("s2"));
    addEntry("mShow", QStringLiteral("Show"), &AppStartup::onShow);
    addEntry("mSearch", QStringLiteral("Search cover"), &AppStartup::onSearchCover);
    addEntry("mLog", QStringLiteral("View log"), &AppStartup::onViewLog);
    addEntry("mOptions", QStringLiteral("Options"), &AppStartup::onOptions);
    addEntry("mLibrary", QStringLiteral("Find missing covers…"), &AppStartup::onFindMissingCovers);
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("mS1"));
    addEntry("mExit", QStringLiteral("Exit"), &AppStartup::exitProgram);
}

QAction* AppStartup::addEntry(const char* name, const QString& caption, void (AppStartup::*handler)())
{
    QAction* entry = m_trayMenu->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    // Queued: the handler runs once the menu has closed, and may unload this window.
    connect(entry, &QAction::triggered, this, handler, Qt::QueuedConnection);
    return entry;
}

void AppStartup::onPrevious()
{
    playerControl().previous();
}

void AppStartup::onPlay()
{
    playerControl().play();
}

void AppStartup::onPause()
{
    playerControl().pause();
}

void AppStartup::onStop()
{
    playerControl().stop();
}

void AppStartup::onNext()
{
    playerControl().next();
}

void AppStartup::onShow()
{
    WindowActions::bringCaseForward(m_ctx);
}

void AppStartup::onSearchCover()
{
    if (CoverWindow* cover = m_ctx.windows.get<CoverWindow>())
        cover->startWebSearch();
}

void AppStartup::onViewLog()
{
    TrayActions::viewLog(m_ctx);
}

void AppStartup::onFindMissingCovers()
{
    TrayActions::findMissingCovers(m_ctx, this);
}

void AppStartup::onOptions()
{
    // Loading a form that is not built answers null: then there is nothing to show.
    if (AppWindow* options = m_ctx.windows.loadWindow<OptionsDialog>()) {
        options->show();
        options->raise();
        options->activateWindow();
    }
}

void AppStartup::startPlayer()
{
    try {
        runStartPlayer();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("GetWinampRun"));
    }
}

void AppStartup::runStartPlayer()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const QString path = Schema::raw(store, Schema::WinampPath);
    const QString start = Schema::raw(store, Schema::Start);
    if (start != QLatin1String("1") || path.isEmpty())
        return;
    if (playerControl().isRunning())
        return;
    // The last part of the path is the program even without an extension (Linux programs have none), so it
    // is split off here rather than by fileNameOfPath, which takes a last part without a dot for a folder.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString folder = path.left(cut);
    const QString program = path.mid(cut);
    // The result is not checked: a path that names no program only leaves Orvella waiting for a player.
    m_ctx.platform.shell.startProgram(program, folder);
}

void AppStartup::exitProgram()
{
    emit exitRequested();
}
