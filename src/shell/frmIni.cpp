#include "shell/frmIni.h"

#include "settings/Schema.h"
#include "settings/modRegbasic.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/IShell.h"
#include "shell/OrvError.h"
#include "shell/Platform.h"
#include "shell/modApiCommon.h"
#include "shell/modError.h"
#include "shell/modExit.h"
#include "winamp/WinampAPI.h"

#include <QApplication>
#include <QIcon>

namespace {

const QString kForm = QStringLiteral("frmIni");

}  // namespace

frmIni::frmIni(AppContext& context)
    : Form(context, kForm)
{
    // Never shown: it only owns the tray icon, its menu and the start-up.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DontShowOnScreen);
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
    } catch (const OrvError& error) {
        modError::LogError(m_ctx.platform, true, error.number(), error.description(), kForm, QStringLiteral("Form_Load"));
    } catch (const std::exception& error) {
        modError::LogError(m_ctx.platform, true, 5, QString::fromLocal8Bit(error.what()), kForm,
                           QStringLiteral("Form_Load"));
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
        // The tray icon goes up here once the tray backend is wired.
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
    // The tray icon comes down here once the tray backend is wired.
}

void frmIni::GetWinampRun()
{
    try {
        runGetWinampRun();
    } catch (const std::exception& error) {
        modError::LogError(m_ctx.platform, true, 5, QString::fromLocal8Bit(error.what()), kForm,
                           QStringLiteral("GetWinampRun"));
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
    // The result is not checked: a path that names no program only leaves Orvella waiting for a player.
    m_ctx.platform.shell.startProgram(modApiCommon::FileNameOfPath(path), modApiCommon::FolderOfPath(path));
}

void frmIni::mExit_Click()
{
    modExit::ExitSequence(m_ctx, winamp(), true, kForm, QStringLiteral("mExit_Click"));
}
