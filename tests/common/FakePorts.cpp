#include "FakePorts.h"

int FakeMessageBoxes::show(const QString& text, const QString& title, Icon icon, Buttons buttons, bool centred)
{
    shown.push_back({text, title, icon, buttons, centred});
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == YesNo ? AnswerNo : AnswerOk;
}

bool FakeShell::open(const QString& fileOrUrl)
{
    opened << fileOrUrl;
    return true;
}

bool FakeShell::startProgram(const QString& program, const QString& workingFolder)
{
    started.append({program, workingFolder});
    return true;
}

void FakeShell::playQuestionSound()
{
    ++questionSounds;
}

bool FakePlayerLink::IsPresent()
{
    return present;
}

long FakePlayerLink::Query(int id, long data)
{
    if (!present)
        return 0;
    const auto it = queries.find({id, data});
    return it == queries.end() ? 0 : it->second;
}

long FakePlayerLink::Command(int id, long)
{
    commands.push_back(id);
    return commandResult;
}

std::string FakePlayerLink::Caption()
{
    return present ? caption : std::string();
}

std::string FakePlayerLink::PlayingFile()
{
    return present ? playingFile : std::string();
}

TestPlatform::TestPlatform()
    : store(std::make_unique<IniSettingsStore>(dir.filePath(QStringLiteral("Orvella.ini"))))
    , platform{*store, messages, shell, player, dir.path()}
    , context{platform, state, forms}
{
    forms.setContext(&context);
}

std::unique_ptr<IniSettingsStore> TestPlatform::reopenStore() const
{
    return std::make_unique<IniSettingsStore>(settingsFile());
}
