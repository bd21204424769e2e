#pragma once

#include "platform/IniSettingsStore.h"
#include "platform/AppContext.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/IMessageBoxes.h"
#include "platform/IHotkey.h"
#include "platform/IShell.h"
#include "platform/ITray.h"
#include "platform/Platform.h"
#include "player/PlayerLink.h"

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Records every box and answers from a script (OK, or No for yes/no boxes, when the script is empty).
class FakeMessageBoxes final : public IMessageBoxes {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
        bool centred;
    };
    int show(const QString& text, const QString& title, Icon icon, Buttons buttons, bool centred) override;

    std::vector<Shown> shown;
    std::deque<int> answers;
    // Runs while a box is "open", as the user's and the timers' events would in a real box's loop.
    std::function<void()> whileOpen;
};

class FakeShell final : public IShell {
public:
    bool open(const QString& fileOrUrl) override;
    bool startProgram(const QString& program, const QString& workingFolder) override;
    void playQuestionSound() override;

    QStringList opened;
    QList<QPair<QString, QString>> started;  // program, working folder
    int questionSounds = 0;
};

// A player whose answers the test sets; commands are recorded.
class FakePlayerLink final : public PlayerLink {
public:
    bool isPresent() override;
    long query(int id, long data) override;
    long command(int id, long data) override;
    std::string caption() override;
    std::string playingFile() override;
    std::string artUrl() override;
    std::string album() override;
    std::string albumArtist() override;
    void setChangeHandler(std::function<void()> handler) override;
    bool tellsChanges() override { return tells; }

    bool present = false;
    std::string captionText;
    std::string playingPath;
    std::string art;
    std::string albumName;
    std::string albumArtistName;
    std::function<void()> changeHandler;  // the test calls it when it changes the player
    bool tells = false;                   // the player tells of its every change
    std::map<std::pair<int, long>, long> queries;
    std::vector<int> commands;
    long commandResult = 1;
};

// A tray that is always there: records the icon, tooltip, menu and balloons; clicks are fired by the test.
class FakeTray final : public ITray {
public:
    struct Balloon {
        QString title;
        QString text;
    };
    void add(const QIcon& icon, const QString& toolTip, QMenu* menu) override;
    void remove() override;
    bool isAdded() const override;
    void setToolTip(const QString& text) override;
    void showBalloon(const QString& title, const QString& text) override;
    void setHandlers(std::function<void()> leftClick, std::function<void()> balloonClick) override;

    void clickLeft();
    void clickBalloon();

    bool added = false;
    int addCount = 0;
    int removeCount = 0;
    QIcon icon;
    QString toolTip;
    QPointer<QMenu> menu;
    std::vector<Balloon> balloons;  // only those shown while the icon was up, as the desktop shows them
    std::function<void()> leftClick;
    std::function<void()> balloonClick;
};

// A hotkey the test presses; it refuses combinations listed in taken, as a desktop would.
class FakeHotkey final : public IHotkey {
public:
    bool grab(const Combination& combination, std::function<void()> pressed) override;
    void release() override;
    // Delivers one press of the held combination; false when none is held.
    bool press();

    std::vector<Combination> taken;
    std::vector<Combination> grabs;  // every request, refused or not
    bool held = false;
    Combination combination;
    int releaseCount = 0;
    std::function<void()> pressed;
};

// Everything a form needs, on fakes and a settings file in a temporary folder that is also the
// program folder.
struct TestPlatform {
    TestPlatform();

    QString settingsFile() const { return dir.filePath(QStringLiteral("Orvella.ini")); }
    QString programFolder() const { return dir.path(); }
    // A fresh store on the same file, as the next start of the program would see it.
    std::unique_ptr<IniSettingsStore> reopenStore() const;

    QTemporaryDir dir;
    std::unique_ptr<IniSettingsStore> store;
    FakeMessageBoxes messages;
    FakeShell shell;
    FakePlayerLink player;
    FakeTray tray;
    FakeHotkey hotkey;
    Platform platform;
    AppState state;
    WindowHolder windows;
    AppContext context;
};
