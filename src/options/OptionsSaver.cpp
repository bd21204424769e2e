/*
 * Writes the options dialog's values into the settings store in a fixed order and updates the
 * running tray state. save opens one SettingsBatch and then a Writer bound to the store and the
 * values, which turns each value into text: flags by their name, numbers in decimal. The sections
 * run cover, tray, general flags, player path, font, notifier, cover window position, then newer
 * values. AppState is read before it is overwritten, so tray callbacks fire only on a change.
 */
#include "options/OptionsSaver.h"

#include "options/OptionsRules.h"
#include "options/OptionsValues.h"
#include "settings/Schema.h"
#include "settings/SettingsBatch.h"
#include "platform/AppState.h"

namespace OptionsSaver {

namespace {

// Holds the store and values by reference, so it must not outlive either; every write goes through
// text() into Schema::write.
class Writer {
public:
    Writer(ISettingsStore& store, const OptionsValues& values)
        : m_store(store)
        , m_values(values)
    {
    }

    void text(const Schema::Value& value, const QString& text) const { Schema::write(m_store, value, text); }
    // The flag is looked up by the value's name, so a flag missing from the hash reads false and
    // is written "0".
    void flag(const Schema::Value& value) const { text(value, onOff(m_values.flag(value))); }
    void number(const Schema::Value& value, qint64 number) const { text(value, QString::number(number)); }
    static QString onOff(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

private:
    ISettingsStore& m_store;
    const OptionsValues& m_values;
};

// Callbacks may be left empty, and calling an empty std::function throws, so each is checked
// first.
void call(const std::function<void()>& action)
{
    if (action)
        action();
}

void saveCover(const Writer& w, const OptionsValues& v, const QString& programFolder)
{
    w.text(Schema::CaseSkin, v.caseSkin);
    w.text(Schema::CaseSize, v.caseSize);
    // False gives "Any" here and "Stretch" on the next line.
    w.text(Schema::Scan, v.scanPattern ? QStringLiteral("Pattern") : QStringLiteral("Any"));
    w.text(Schema::Resize, v.resizeRatio ? QStringLiteral("Ratio") : QStringLiteral("Stretch"));
    for (const Schema::Value& flag :
         {Schema::Download, Schema::Prompt, Schema::PromptAfter, Schema::FolderName, Schema::Log, Schema::Searching})
        w.flag(flag);
    w.text(Schema::SearchingImage, v.searchingImage);
    w.text(Schema::AltCover, v.altCover);
    // An empty box stores the default derived from the program folder instead of empty text; the
    // notifier background below does the same.
    w.text(Schema::NoCover, v.noCover.isEmpty() ? Schema::defaultText(Schema::NoCover, programFolder) : v.noCover);
    w.text(Schema::HotKey1, v.hotKey1);
    w.text(Schema::HotKey2, v.hotKey2);
}

void saveTray(const Writer& w, const OptionsValues& v, AppState& state, const OptionsSaveActions& actions)
{
    // Taken before anything changes, so both decisions below compare against the icon as it was
    // when the save began.
    const bool trayUp = state.trayShown;
    const bool balloon = v.flag(Schema::Balloon);
    w.text(Schema::Balloon, Writer::onOff(balloon));
    // A balloon already promised by the icon is withdrawn by putting the icon up anew.
    if (!balloon && trayUp && state.balloonOn)
        call(actions.removeOrAddTray);
    state.balloonOn = balloon;

    const bool tray = v.flag(Schema::Tray);
    w.text(Schema::Tray, Writer::onOff(tray));
    // Only a change calls back: tray on while the icon is down shows it, off while up unloads it,
    // and no change does nothing.
    if (tray && !trayUp)
        call(actions.showAppStartup);
    else if (!tray && trayUp)
        call(actions.unloadAppStartup);
    // Both fields follow the new setting only after the callbacks have run.
    state.trayShown = tray;
    state.trayOn = tray;
}

void saveFont(const Writer& w, const OptionsValues& v)
{
    // Colours are stored as the decimal number of their 0x00BBGGRR value.
    w.number(Schema::TitleColor, v.titleColor);
    w.number(Schema::ArtistColor, v.artistColor);
    // The double is written in its shortest form: 8 becomes "8", 7.5 becomes "7.5".
    w.text(Schema::TitleFontSize, QString::number(v.titleFont.size));
    w.text(Schema::ArtistFontSize, QString::number(v.artistFont.size));
    w.text(Schema::TitleFont, v.titleFont.face);
    w.text(Schema::ArtistFont, v.artistFont.face);
    w.text(Schema::TitleBold, Writer::onOff(v.titleFont.bold));
    w.text(Schema::ArtistBold, Writer::onOff(v.artistFont.bold));
    w.text(Schema::TitleItalic, Writer::onOff(v.titleFont.italic));
    w.text(Schema::ArtistItalic, Writer::onOff(v.artistFont.italic));
    w.flag(Schema::Wrap);
    w.flag(Schema::Center);
    w.flag(Schema::TextShadow);
    // Without shadows the stored shadow colours stay as they were.
    if (v.flag(Schema::TextShadow)) {
        w.number(Schema::ShadowColor, v.shadowColor);
        w.number(Schema::ShadowColorArt, v.shadowColorArt);
    }
}

void saveNotifier(const Writer& w, const OptionsValues& v, const QString& programFolder)
{
    w.text(Schema::Background,
           v.background.isEmpty() ? Schema::defaultText(Schema::Background, programFolder) : v.background);
    w.number(Schema::Offset, v.offset);
    for (const Schema::Value& flag : {Schema::FadeOut, Schema::TopCase, Schema::Hover, Schema::Hide, Schema::ShowBack})
        w.flag(flag);
    // The interval text goes out as the box holds it, without conversion.
    w.text(Schema::Interval, v.interval);
}

}  // namespace

void save(ISettingsStore& store, const OptionsValues& values, const QString& programFolder, AppState& state,
          const OptionsSaveActions& actions)
{
    // One write of the file for the whole save: a write per value held the interface for about a second.
    const SettingsBatch batch(store);
    // The batch lives until save returns, so every write below falls inside it.
    const Writer w(store, values);
    saveCover(w, values, programFolder);
    saveTray(w, values, state, actions);
    // Each of these general flags is written "1" or "0", in this order.
    for (const Schema::Value& flag : {Schema::Tooltips, Schema::AlwaysOnTop, Schema::ToggleTop, Schema::Magnetic,
                                      Schema::Start, Schema::End, Schema::EndWinamp, Schema::Play})
        w.flag(flag);
    // An empty box leaves the stored player alone and stores no proposal the user did not take, as the stored
    // player is the one Orvella follows first. Starting the player takes the proposal: it is what would start.
    const QString player = !values.winampPath.isEmpty() ? values.winampPath
                           : values.flag(Schema::Start) ? values.proposedPlayer
                                                        : QString();
    // With the box empty and Start on, the proposal is stored; with the box empty and Start off,
    // nothing is written and the stored player stays.
    if (!player.isEmpty())
        w.text(Schema::WinampPath, player);
    saveFont(w, values);
    saveNotifier(w, values, programFolder);
    // Without a loaded cover window, Top and Left keep their stored values; Top takes y and Left
    // takes x.
    if (actions.coverTwips) {
        w.number(Schema::Top, actions.coverTwips->y());
        w.number(Schema::Left, actions.coverTwips->x());
    }
    // Newer values come after the fixed order.
    w.flag(Schema::EmbeddedCover);
    w.flag(Schema::PlayerCover);
    // An empty source list is written as "None".
    w.text(OptionsRules::kWebSources, OptionsRules::webSourcesText(values.webSources));
}

}  // namespace OptionsSaver
