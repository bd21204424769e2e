#include "shell/frmIni.h"

#include "cover/frmCover.h"
#include "settings/Schema.h"
#include "settings/modRegbasic.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/IShell.h"
#include "shell/OrvError.h"
#include "shell/Platform.h"
#include "shell/modError.h"
#include "shell/modExit.h"
#include "shell/modTray.h"
#include "shell/modWindowActions.h"
#include "winamp/WinampAPI.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>

#include <algorithm>

namespace {

const QString kForm = QStringLiteral("frmIni");

}  // namespace

frmIni::frmIni(AppContext& context)
    : Form(context, kForm)
{
    // Never shown: it only owns the tray icon, its menu and the start-up.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DontShowOnScreen);
    buildMenu();
}

frmIni::~frmIni() = default;

WinampAPI& frmIni::winamp()
{
    if (!m_winamp)
        m_winamp = std::make_unique<WinampAPI>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_winamp;
}

void frmIni::Form_Load()
{
    try {
        runStartup();
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("Form_Load"));
    }
}

void frmIni::runStartup()
{
    const QIcon icon(Schema::programFile(m_ctx.platform.programFolder, QStringLiteral("orvella.png")));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    ISettingsStore& store = m_ctx.platform.settings;
    // Settings of a layout without the Skins key are discarded whole.
    if (!modRegbasic::RegKeyExists(store, Schema::kSkinsKey)) {
        modRegbasic::RegDeleteTree(store, Schema::kProductKey);
        QApplication::processEvents();
    }

    m_ctx.state.runningTray = Schema::raw(store, Schema::Tray);
    if (m_ctx.state.runningTray != QLatin1String("0")) {
        modTray::AddTrayIcon(m_ctx, m_sysPop.get());
        GetWinampRun();
        if (m_ctx.state.coverLoaded)
            return;
        m_ctx.forms.load(QStringLiteral("frmCover"));
    } else {
        GetWinampRun();
        if (!m_ctx.state.coverLoaded)
            m_ctx.forms.load(QStringLiteral("frmCover"));
        m_ctx.forms.unload(kForm);
    }
}

void frmIni::Form_Unload()
{
    modTray::RemoveTrayIcon(m_ctx);
}

void frmIni::RemoveOrAddTray()
{
    modTray::RemoveOrAddTray(m_ctx, m_sysPop.get());
}

void frmIni::buildMenu()
{
    m_sysPop = std::make_unique<QMenu>();
    m_sysPop->setObjectName(QStringLiteral("sysPop"));
    m_sysPop->setTitle(QStringLiteral("Pop"));
    addEntry("mPrevious", QStringLiteral("Previous"), &frmIni::mPrevious_Click);
    addEntry("mPlay", QStringLiteral("Play"), &frmIni::mPlay_Click);
    addEntry("mPause", QStringLiteral("Pause"), &frmIni::mPause_Click);
    addEntry("mStop", QStringLiteral("Stop"), &frmIni::mStop_Click);
    addEntry("mNext", QStringLiteral("Next"), &frmIni::mNext_Click);
    m_sysPop->addSeparator()->setObjectName(QStringLiteral("s2"));
    addEntry("mShow", QStringLiteral("Show"), &frmIni::mShow_Click);
    addEntry("mSearch", QStringLiteral("Search cover"), &frmIni::mSearch_Click);
    addEntry("mLog", QStringLiteral("View log"), &frmIni::mLog_Click);
    addEntry("mOptions", QStringLiteral("Options"), &frmIni::mOptions_Click);
    m_sysPop->addSeparator()->setObjectName(QStringLiteral("mS1"));
    addEntry("mExit", QStringLiteral("Exit"), &frmIni::mExit_Click);
}

QAction* frmIni::addEntry(const char* name, const QString& caption, void (frmIni::*handler)())
{
    QAction* entry = m_sysPop->addAction(caption);
    entry->setObjectName(QLatin1String(name));
    // Queued: the handler runs once the menu has closed, and may unload this window.
    connect(entry, &QAction::triggered, this, handler, Qt::QueuedConnection);
    return entry;
}

void frmIni::mPrevious_Click()
{
    winamp().Previous();
}

void frmIni::mPlay_Click()
{
    winamp().Play();
}

void frmIni::mPause_Click()
{
    winamp().Pause();
}

void frmIni::mStop_Click()
{
    winamp().Stop_();
}

void frmIni::mNext_Click()
{
    winamp().Next_();
}

void frmIni::mShow_Click()
{
    modWindowActions::BringCaseForward(m_ctx);
}

void frmIni::mSearch_Click()
{
    if (frmCover* cover = m_ctx.forms.get<frmCover>(QStringLiteral("frmCover")))
        cover->GoWebCoverSearch();
}

void frmIni::mLog_Click()
{
    modTray::ViewLog(m_ctx);
}

void frmIni::mOptions_Click()
{
    // Loading a form that is not built answers null: then there is nothing to show.
    if (Form* options = m_ctx.forms.load(QStringLiteral("frmOptions"))) {
        options->show();
        options->raise();
        options->activateWindow();
    }
}

void frmIni::GetWinampRun()
{
    try {
        runGetWinampRun();
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("GetWinampRun"));
    }
}

void frmIni::runGetWinampRun()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    const QString path = Schema::raw(store, Schema::WinampPath);
    const QString start = Schema::raw(store, Schema::Start);
    if (start != QLatin1String("1") || path.isEmpty())
        return;
    if (winamp().IsRunning())
        return;
    // The last part of the path is the program even without an extension (Linux programs have none), so it
    // is split off here rather than by FileNameOfPath, which takes a last part without a dot for a folder.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString folder = path.left(cut);
    const QString program = path.mid(cut);
    // The result is not checked: a path that names no program only leaves Orvella waiting for a player.
    m_ctx.platform.shell.startProgram(program, folder);
}

void frmIni::mExit_Click()
{
    modExit::ExitSequence(m_ctx, winamp(), true, kForm, QStringLiteral("mExit_Click"));
}
