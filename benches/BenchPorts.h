/*
 * Benchmark fixtures that build a cover window with no user interaction: stub message boxes and a
 * stub shell that answer at once, and a QuietCover that wires a settings file, those stubs, a
 * player link and a window holder into a Platform and AppContext before it creates the
 * CoverWindow. PrivateBus starts a forked dbus-daemon and sends it SIGTERM when destroyed.
 * QuietCover's members are constructed in declaration order, so store, boxes and shell exist
 * before platform refers to them, and platform, state and windows exist before context does.
 */
#pragma once

// A cover window on quiet ports, for timing what it does on its own.
#include "desktop/CoverWindow.h"
#include "platform/IniSettingsStore.h"
#include "platform/AppContext.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/IMessageBoxes.h"
#include "platform/IShell.h"
#include "platform/Platform.h"
#include "player/PlayerLink.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <memory>
#include <sys/types.h>

class QuietBoxes final : public IMessageBoxes {
public:
    // Every prompt gets AnswerOk, as if OK were pressed, so no dialog stops a benchmark.
    int show(const QString&, const QString&, Icon, Buttons, bool) override { return AnswerOk; }
};

class QuietShell final : public IShell {
public:
    bool open(const QString&) override { return true; }
    bool startProgram(const QString&, const QString&) override { return true; }
    void playQuestionSound() override {}
};

// The cover window with its settings file in `folder`, following `player`.
struct QuietCover {
    QuietCover(PlayerLink& player, const QString& folder)
        : store(folder + QStringLiteral("/Orvella.ini"))
        , platform{store, boxes, shell, player, folder}
        , context{platform, state, windows}
    {
        windows.setContext(&context);
        cover = std::make_unique<CoverWindow>(context);
    }

    IniSettingsStore store;
    QuietBoxes boxes;
    QuietShell shell;
    Platform platform;
    AppState state;
    WindowHolder windows;
    AppContext context;
    std::unique_ptr<CoverWindow> cover;
};

// A private session bus of its own (dbus-daemon), ended when this goes; `error` says why there is none.
struct PrivateBus {
    PrivateBus()
    {
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {"--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"});
        // With --fork the launched process exits once the daemon is running, so this waits for
        // startup only; the forked daemon lives on until the destructor.
        daemon.waitForFinished(10000);
        const QStringList lines = QString::fromUtf8(daemon.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // --print-address=1 and --print-pid=1 both write to stdout, address first and pid second;
        // fewer than two lines leaves address empty and pid 0.
        if (lines.size() < 2) {
            error = QStringLiteral("dbus-daemon did not start");
            return;
        }
        address = lines[0].trimmed();
        pid = lines[1].trimmed().toLongLong();
    }
    ~PrivateBus()
    {
        // pid 0 means no daemon was started, so no signal is sent.
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
    // Copying is deleted so only one object ever terminates the daemon.
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address;
    qint64 pid = 0;
    QString error;
};
