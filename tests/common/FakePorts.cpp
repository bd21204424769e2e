/*
 * Implements the test fakes. Each one records in public fields what the code under test asks of
 * it, and answers from values the test set beforehand. The player answers nothing while it is
 * absent, and the tray ignores tooltips, balloons and clicks while it is not added. The hotkey
 * takes function keys 1 to 12 unless they are listed in taken. TestPlatform builds the temporary
 * settings store, the Platform over the fakes and the AppContext, then hands the context to the
 * window holder.
 */
#include "FakePorts.h"

// The box is recorded before whileOpen runs, so the callback already sees it in shown; scripted
// answers are used front first.
int FakeMessageBoxes::show(const QString& text, const QString& title, Icon icon, Buttons buttons, bool centred)
{
    shown.push_back({text, title, icon, buttons, centred});
    if (whileOpen)
        whileOpen();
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

bool FakePlayerLink::isPresent()
{
    return present;
}

// A (id, data) pair the test did not set answers 0, the same as an absent player.
long FakePlayerLink::query(int id, long data)
{
    if (!present)
        return 0;
    const auto it = queries.find({id, data});
    return it == queries.end() ? 0 : it->second;
}

// Commands are recorded and answered with commandResult whether or not the player is present.
long FakePlayerLink::command(int id, long)
{
    commands.push_back(id);
    return commandResult;
}

std::string FakePlayerLink::caption()
{
    return present ? captionText : std::string();
}

std::string FakePlayerLink::playingFile()
{
    return present ? playingPath : std::string();
}

std::string FakePlayerLink::artUrl()
{
    return present ? art : std::string();
}

std::string FakePlayerLink::album()
{
    return present ? albumName : std::string();
}

std::string FakePlayerLink::albumArtist()
{
    return present ? albumArtistName : std::string();
}

void FakePlayerLink::setChangeHandler(std::function<void()> handler)
{
    changeHandler = std::move(handler);
}

void FakeTray::add(const QIcon& newIcon, const QString& newToolTip, QMenu* newMenu)
{
    added = true;
    ++addCount;
    icon = newIcon;
    toolTip = newToolTip;
    menu = newMenu;
}

// Removing a tray that is not added does not count toward removeCount.
void FakeTray::remove()
{
    if (!added)
        return;
    added = false;
    ++removeCount;
    menu = nullptr;
}

bool FakeTray::isAdded() const
{
    return added;
}

void FakeTray::setToolTip(const QString& text)
{
    if (added)
        toolTip = text;
}

void FakeTray::showBalloon(const QString& title, const QString& text)
{
    if (added)
        balloons.push_back({title, text});
}

void FakeTray::setHandlers(std::function<void()> left, std::function<void()> balloon)
{
    leftClick = std::move(left);
    balloonClick = std::move(balloon);
}

void FakeTray::clickLeft()
{
    if (added && leftClick)
        leftClick();
}

void FakeTray::clickBalloon()
{
    if (added && balloonClick)
        balloonClick();
}

// Releasing first means a refused grab leaves nothing held; the request is recorded before it is
// checked. Example: functionKey 13 is appended to grabs, returns false, and leaves held false.
bool FakeHotkey::grab(const Combination& wanted, std::function<void()> onPress)
{
    release();
    grabs.push_back(wanted);
    if (wanted.functionKey < 1 || wanted.functionKey > 12)
        return false;
    for (const Combination& other : taken)
        if (other == wanted)
            return false;
    held = true;
    combination = wanted;
    pressed = std::move(onPress);
    return true;
}

void FakeHotkey::release()
{
    if (!held)
        return;
    held = false;
    ++releaseCount;
    pressed = nullptr;
}

bool FakeHotkey::press()
{
    if (!held || !pressed)
        return false;
    // A copy: the press may release the key (the cover window's reload).
    const std::function<void()> onPress = pressed;
    onPress();
    return true;
}

// Members start in declaration order, so dir exists before the store opens its file and the
// platform exists before the context uses it; tray and hotkey are set afterwards, outside the
// Platform initializer.
TestPlatform::TestPlatform()
    : store(std::make_unique<IniSettingsStore>(dir.filePath(QStringLiteral("Orvella.ini"))))
    , platform{*store, messages, shell, player, dir.path()}
    , context{platform, state, windows}
{
    platform.tray = &tray;
    platform.hotkey = &hotkey;
    windows.setContext(&context);
}

std::unique_ptr<IniSettingsStore> TestPlatform::reopenStore() const
{
    return std::make_unique<IniSettingsStore>(settingsFile());
}
