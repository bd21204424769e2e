#pragma once

#include "settings/IniSettingsStore.h"
#include "shell/AppContext.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/IMessageBoxes.h"
#include "shell/IShell.h"
#include "shell/Platform.h"
#include "winamp/PlayerLink.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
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
    bool IsPresent() override;
    long Query(int id, long data) override;
    long Command(int id, long data) override;
    std::string Caption() override;
    std::string PlayingFile() override;

    bool present = false;
    std::string caption;
    std::string playingFile;
    std::map<std::pair<int, long>, long> queries;
    std::vector<int> commands;
    long commandResult = 1;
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
    Platform platform;
    AppState state;
    FormHolder forms;
    AppContext context;
};
