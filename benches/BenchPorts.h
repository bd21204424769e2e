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
#include "winamp/PlayerLink.h"

#include <QString>

#include <memory>

class QuietBoxes final : public IMessageBoxes {
public:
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
