/*
 * Tests the options model without a window: OptionsRules' text and colour rules, OptionsLoader
 * reading a settings store that may hold odd texts, OptionsSaver writing values back,
 * PlayerProposal and SettingsFileCheck. Most tests are data-driven: each `_data` slot builds named
 * rows and its partner fetches one row per run. MemoryStore stands in for the settings store and
 * records the names written by the saver, so tests can check both the stored text and the order of
 * writes. Many tests load, save and load again to show that a value survives a round trip through
 * the store.
 */
#include "TestRegistry.h"

#include "options/OptionsLoader.h"
#include "options/OptionsRules.h"
#include "options/OptionsSaver.h"
#include "options/PlayerProposal.h"
#include "options/SettingsFileCheck.h"
#include "platform/AppState.h"
#include "platform/IniSettingsStore.h"
#include "settings/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "SystemTraits.h"

namespace {

// Passed as the program's folder; the saver builds its default paths from it, as the NoCover and
// Background rows expect kFolder + "/NoCover.gif" and kFolder + "/aero.png".
const QString kFolder = QStringLiteral("/opt/orvella");

// A store in memory that remembers the order of its writes.
class MemoryStore final : public ISettingsStore {
public:
    // subkeyNames always returns an empty list here, so keyExists is false for every path; only
    // named values live in this store.
    bool keyExists(const QString& path) const override { return !subkeyNames(path).isEmpty(); }
    std::optional<QString> getString(const QString& path, const QString& name) const override
    {
        // Keys are flat strings "path/name", the same joining that put uses, so a value seeded by
        // put is found by getString.
        const auto it = values.constFind(path + QLatin1Char('/') + name);
        return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void setString(const QString& path, const QString& name, const QString& text) override
    {
        values.insert(path + QLatin1Char('/') + name, text);
        // Only the value's name is recorded, without its path, so the order test compares plain
        // schema names such as "Tray".
        writes << name;
    }
    QStringList subkeyNames(const QString&) const override { return {}; }
    void deleteKey(const QString&) override {}

    // A missing value reads as "-", the same mark the data rows use for "none", so a row can
    // compare its expected text with at() directly.
    QString at(const Schema::Value& value) const
    {
        return getString(*value.key, QLatin1String(value.name)).value_or("-");
    }
    // Seeds a value without adding to writes, so writes holds only what the saver itself wrote.
    void put(const Schema::Value& value, const QString& text) { values.insert(*value.key + '/' + value.name, text); }

    QMap<QString, QString> values;
    QStringList writes;
};

// Linear search over Schema::kAll by exact name; returns nullptr on no match, and the tests
// dereference the result at once, so every row name must be a schema value's name.
const Schema::Value* byName(const QString& name)
{
    for (const Schema::Value& value : Schema::kAll)
        if (name == QLatin1String(value.name))
            return &value;
    return nullptr;
}

}  // namespace

class OptionsModelTest : public QObject {
    Q_OBJECT

private slots:
    void intervalText_data();
    void intervalText();
    void colorWarning_data();
    void colorWarning();
    void sampleBackdrop_data();
    void sampleBackdrop();
    void oddStoredTextsDoNotStopTheLoad_data();
    void oddStoredTextsDoNotStopTheLoad();
    void firstStartSavesInOrderWithTheDefaults();
    void coverFallbackFlagsRoundTrip_data();
    void coverFallbackFlagsRoundTrip();
    void webSourcesRoundTrip_data();
    void webSourcesRoundTrip();
    void proposedPlayerStoredOnlyWhenTaken_data();
    void proposedPlayerStoredOnlyWhenTaken();
    void valuesLeftAloneOrStoredEmpty_data();
    void valuesLeftAloneOrStoredEmpty();
    void trayAndBalloon_data();
    void trayAndBalloon();
    void fontDefaultsKeepItalic();
    void saveWritesTheFileOnceAtItsEnd();
    void settingsFileCheck_data();
    void settingsFileCheck();
    void proposedPlayer();
};

// Digits are kept and everything else dropped, then the number is held to 1..60 and no digits
// gives 6. Leading zeros stay while the value is in range ("007" stays), but "075" is 75 and
// becomes 60, and "000" is 0 and becomes 1. Twenty nines still give 60, and an Arabic-Indic three
// counts as no digit.
void OptionsModelTest::intervalText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a7b") << "a7b"
                         << "7";
    QTest::newRow("075") << "075"
                         << "60";
    QTest::newRow("0") << "0"
                       << "1";
    QTest::newRow("empty") << ""
                           << "6";
    QTest::newRow("letters only") << "abc"
                                  << "6";
    QTest::newRow("60 stays") << "60"
                              << "60";
    QTest::newRow("61") << "61"
                        << "60";
    QTest::newRow("zeros") << "000"
                           << "1";
    QTest::newRow("very long") << "99999999999999999999"
                               << "60";
    QTest::newRow("leading zero kept") << "007"
                                       << "007";
    QTest::newRow("non-ASCII digits dropped") << QStringLiteral("1\u0663") << "1";
}

void OptionsModelTest::intervalText()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(OptionsRules::intervalText(typed), shown);
    // Feeding the result back in must return it unchanged, so a shown text is already a fixed
    // point of the rule.
    QCOMPARE(OptionsRules::intervalText(shown), shown);  // a rewrite changes nothing more
}

void OptionsModelTest::colorWarning_data()
{
    QTest::addColumn<int>("swatch");
    QTest::addColumn<qint64>("chosen");
    QTest::addColumn<QString>("expected");  // empty: no warning
    // The expected warnings carry "\r\n" line breaks; the title-shadow row expects the shadow text
    // as written, the artist-shadow row the same text with a full stop added.
    const QString font = QStringLiteral("The font color you've selected is the same of the Notifier's offset color.\r\n"
                                        "Change one of them, otherwise the font will be invisible.");
    const QString shadow = QStringLiteral("The shadow color you've selected is the same of the Notifier's offset "
                                          "color.\r\nChange one of them, otherwise it will be invisible");
    const QString offset = QStringLiteral("The offset color you've selected is the same of the font or font shadow "
                                          "color.\r\nChange one of them, otherwise the font or shadow will be "
                                          "invisible.");
    using S = OptionsRules::Swatch;
    // Offset 0x123456; title 1, artist 2, title shadow 3, artist shadow 4 unless the row picks another.
    QTest::newRow("title as offset") << int(S::Title) << qint64(0x123456) << font;
    QTest::newRow("title elsewhere") << int(S::Title) << qint64(0x654321) << QString();
    QTest::newRow("artist as offset") << int(S::Artist) << qint64(0x123456) << font;
    QTest::newRow("title shadow as offset") << int(S::TitleShadow) << qint64(0x123456) << shadow;
    QTest::newRow("artist shadow as offset") << int(S::ArtistShadow) << qint64(0x123456) << shadow + '.';
    // The chosen offset 4 equals the artist shadow's 4 set in colorWarning, and in the next row 1
    // equals the title's 1, so both give the offset warning; 0x777777 matches no colour and gives
    // none.
    QTest::newRow("offset as artist shadow") << int(S::Offset) << qint64(4) << offset;
    QTest::newRow("offset as title") << int(S::Offset) << qint64(1) << offset;
    QTest::newRow("offset alone") << int(S::Offset) << qint64(0x777777) << QString();
}

void OptionsModelTest::colorWarning()
{
    QFETCH(int, swatch);
    QFETCH(qint64, chosen);
    QFETCH(QString, expected);
    OptionsValues values;
    values.offset = 0x123456;
    values.titleColor = 1;
    values.artistColor = 2;
    values.shadowColor = 3;
    values.shadowColorArt = 4;
    // The row's swatch number indexes this array, so the test relies on the Swatch values running
    // Title, Artist, TitleShadow, ArtistShadow, Offset as 0 to 4.
    qint64* target[] = {&values.titleColor, &values.artistColor, &values.shadowColor, &values.shadowColorArt,
                        &values.offset};
    *target[swatch] = chosen;
    QCOMPARE(OptionsRules::colorWarning(OptionsRules::Swatch(swatch), values).value_or(QString()), expected);
}

void OptionsModelTest::sampleBackdrop_data()
{
    // Colours are in 0x00BBGGRR order, so navy 0x800000 has its 0x80 in the blue byte and gets the
    // light backdrop as dark text.
    QTest::addColumn<qint64>("text");  // 0x00BBGGRR
    QTest::addColumn<qint64>("backdrop");
    const qint64 dark = OptionsRules::kDarkBackdrop;
    const qint64 light = OptionsRules::kLightBackdrop;
    QTest::newRow("the title's silver") << qint64(0xC0C0C0) << dark;
    QTest::newRow("the artist's white") << qint64(0xFFFFFF) << dark;
    QTest::newRow("the dialog's own grey") << qint64(0xEFEFEF) << dark;
    QTest::newRow("black") << qint64(0) << light;
    QTest::newRow("the shadows' purple") << qint64(0x400040) << light;
    QTest::newRow("navy") << qint64(0x800000) << light;
    // Pure red looks dark only by its red byte; green is the brightest channel (red in the low byte).
    QTest::newRow("red") << qint64(0x0000FF) << light;
    QTest::newRow("green") << qint64(0x00FF00) << dark;
}

// The Font page shows its samples in the notifier's colours on a backdrop that sets them off.
void OptionsModelTest::sampleBackdrop()
{
    QFETCH(qint64, text);
    QFETCH(qint64, backdrop);
    QCOMPARE(OptionsRules::sampleBackdrop(text), backdrop);
}

// Each row stores one text that cannot be read as meant and expects the default or a clamped
// value. Tray is on unless "0", so "yes" gives 1, while Download and Balloon are on only for "1".
// The colour default 12632256 is 0xC0C0C0, the title's silver; an offset past 0xFFFFFF falls to 0.
// A font size of -3 falls to 7 but 8.25 is kept, F13 becomes F11, and an interval of "075" becomes
// 60 as in intervalText.
void OptionsModelTest::oddStoredTextsDoNotStopTheLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("on-unless-0 flag with text") << "Tray"
                                                << "yes"
                                                << "1";
    QTest::newRow("on-only-when-1 flag with text") << "Download"
                                                   << "yes"
                                                   << "0";
    QTest::newRow("on-only-when-1 flag with 2") << "Balloon"
                                                << "2"
                                                << "0";
    QTest::newRow("bold with text") << "TitleBold"
                                    << "x"
                                    << "1";
    QTest::newRow("colour with text") << "TitleColor"
                                      << "red"
                                      << "12632256";
    QTest::newRow("font size with text") << "ArtistFontSize"
                                         << "big"
                                         << "7";
    QTest::newRow("web colour") << "TitleColor"
                                << "#FF0000"
                                << "12632256";
    QTest::newRow("negative colour") << "TitleColor"
                                     << "-5"
                                     << "12632256";
    QTest::newRow("colour beyond 24 bits") << "Offset"
                                           << "16777216"
                                           << "0";
    QTest::newRow("negative font size") << "ArtistFontSize"
                                        << "-3"
                                        << "7";
    QTest::newRow("fractional font size") << "TitleFontSize"
                                          << "8.25"
                                          << "8.25";
    QTest::newRow("key beyond F12") << "HotKey2"
                                    << "F13"
                                    << "F11";
    QTest::newRow("unknown case size") << "CaseSize"
                                       << "0.75"
                                       << "1";
    QTest::newRow("interval above 60") << "Interval"
                                       << "075"
                                       << "60";
    QTest::newRow("offset missing is black") << "Offset"
                                             << ""
                                             << "0";
}

void OptionsModelTest::oddStoredTextsDoNotStopTheLoad()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    MemoryStore store;
    store.put(*byName(name), stored);
    store.put(Schema::Wrap, QStringLiteral("1"));  // read after all the odd ones: the load went on
    const OptionsValues v = OptionsLoader::load(store, kFolder, QString());
    // Maps each row's name to the loaded field as text, so one slot can check fields of different
    // types; a name missing from this map would compare an empty string.
    const QHash<QString, QString> shown{{"Tray", QString::number(v.flag(Schema::Tray))},
                                        {"Download", QString::number(v.flag(Schema::Download))},
                                        {"Balloon", QString::number(v.flag(Schema::Balloon))},
                                        {"TitleBold", QString::number(v.titleFont.bold)},
                                        {"TitleColor", QString::number(v.titleColor)},
                                        {"ArtistFontSize", QString::number(v.artistFont.size)},
                                        {"TitleFontSize", QString::number(v.titleFont.size)},
                                        {"HotKey2", v.hotKey2},
                                        {"CaseSize", v.caseSize},
                                        {"Interval", v.interval},
                                        {"Offset", QString::number(v.offset)}};
    QCOMPARE(shown.value(name), loaded);
    QVERIFY(v.flag(Schema::Wrap));
}

void OptionsModelTest::firstStartSavesInOrderWithTheDefaults()
{
    MemoryStore empty;
    const OptionsValues values = OptionsLoader::load(empty, kFolder, QStringLiteral("/usr/bin/mpv"));
    MemoryStore store;
    AppState state;
    state.trayOn = true;
    // The fourth element is the dialog position: its x is stored as Left (1500) and its y as Top
    // (3000), as checked below.
    OptionsSaver::save(store, values, kFolder, state, {{}, {}, {}, QPoint(1500, 3000)});
    // The full write sequence of one save. WinampPath is absent: the proposal "/usr/bin/mpv" given
    // to load is not stored when the player path is left as loaded, so a first start writes no
    // player.
    const QStringList order =
        QStringLiteral(
            "CaseSkin CaseSize Scan Resize Download Prompt PromptAfter FolderName Log Searching SearchingImage "
            "AltCover NoCover HotKey1 HotKey2 Balloon Tray Tooltips AlwaysOnTop ToggleTop Magnetic Start End EndWinamp "
            "Play TitleColor ArtistColor TitleFontSize ArtistFontSize TitleFont ArtistFont TitleBold "
            "ArtistBold TitleItalic ArtistItalic Wrap Center TextShadow ShadowColor ShadowColorArt Background Offset "
            "FadeOut TopCase Hover Hide ShowBack Interval Top Left EmbeddedCover PlayerCover WebSources")
            .split(' ');
    QCOMPARE(store.writes, order);
    // Every value written reads back as the default a reader of an empty store gets.
    for (const Schema::Value& value : Schema::kAll) {
        // Top and Left come from the position argument, not from the loaded values, so they cannot
        // match what an empty store reads.
        if (!store.writes.contains(QLatin1String(value.name)) || QLatin1String(value.name) == "Top" ||
            QLatin1String(value.name) == "Left")
            continue;
        QCOMPARE(Schema::text(store, value, kFolder), Schema::text(empty, value, kFolder));
    }
    QCOMPARE(store.at(Schema::Top), QStringLiteral("3000"));
    QCOMPARE(store.at(Schema::Left), QStringLiteral("1500"));
    QCOMPARE(store.at(Schema::Tray), QStringLiteral("1"));
}

// Both cover-fallback flags are on unless stored as exactly "0"; missing, empty and "no" all read
// as on.
void OptionsModelTest::coverFallbackFlagsRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");  // "-": missing
    QTest::addColumn<bool>("on");
    for (const char* name : {"EmbeddedCover", "PlayerCover"}) {
        QTest::addRow("%s missing", name) << name << "-" << true;
        QTest::addRow("%s 1", name) << name << "1" << true;
        QTest::addRow("%s 0", name) << name << "0" << false;
        QTest::addRow("%s empty", name) << name << "" << true;
        QTest::addRow("%s other text", name) << name << "no" << true;
    }
}

void OptionsModelTest::coverFallbackFlagsRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(bool, on);
    const Schema::Value& value = *byName(name);
    MemoryStore store;
    if (stored != "-")
        store.put(value, stored);
    const OptionsValues loaded = OptionsLoader::load(store, kFolder, QString());
    QCOMPARE(loaded.flag(value), on);
    AppState state;
    OptionsSaver::save(store, loaded, kFolder, state, {});
    // The saver writes the flag as "1" or "0", so a stored "no" or "" comes back as "1" after one
    // save.
    QCOMPARE(store.at(value), on ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(OptionsLoader::load(store, kFolder, QString()).flag(value), on);

    // A change made in the dialog is what the next load shows.
    OptionsValues changed = loaded;
    // Flipping the flag checks that a change in either direction reaches the store and the next
    // load.
    changed.setFlag(value, !on);
    OptionsSaver::save(store, changed, kFolder, state, {});
    QCOMPARE(store.at(value), on ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(OptionsLoader::load(store, kFolder, QString()).flag(value), !on);
}

// Missing or empty gives the fallback list. Names are trimmed, compared case-sensitively, and
// unknown or repeated ones dropped, so "Deezer,Discogs,Deezer" saves as "Deezer"; when no known
// name is left the list saves as "None".
void OptionsModelTest::webSourcesRoundTrip_data()
{
    QTest::addColumn<QString>("stored");  // "-": missing
    QTest::addColumn<QString>("saved");
    const QString fallback = QStringLiteral("MusicBrainz,Deezer");
    QTest::newRow("missing") << "-" << fallback;
    QTest::newRow("empty") << "" << fallback;
    QTest::newRow("own order") << "ITunes,MusicBrainz"
                               << "ITunes,MusicBrainz";
    QTest::newRow("spaces") << " Deezer , ITunes "
                            << "Deezer,ITunes";
    QTest::newRow("unknown and repeated names") << "Deezer,Discogs,Deezer"
                                                << "Deezer";
    QTest::newRow("names in other case") << "deezer,ITUNES"
                                         << "None";
    QTest::newRow("damaged") << QStringLiteral("\u00ff;;,") << "None";
    QTest::newRow("no source") << "None"
                               << "None";
}

void OptionsModelTest::webSourcesRoundTrip()
{
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    MemoryStore store;
    if (stored != "-")
        store.put(OptionsRules::kWebSources, stored);
    // The order the cover search reads from the store; the dialog's load, its save and a second
    // read must all agree with it.
    const QList<CoverSource> searched = CoverSourceSettings::fromStore(store).order;
    const OptionsValues loaded = OptionsLoader::load(store, kFolder, QString());
    QCOMPARE(loaded.webSources, searched);
    AppState state;
    OptionsSaver::save(store, loaded, kFolder, state, {});
    QCOMPARE(store.at(OptionsRules::kWebSources), saved);
    QCOMPARE(CoverSourceSettings::fromStore(store).order, searched);
    QCOMPARE(OptionsLoader::load(store, kFolder, QString()).webSources, searched);
}

// Typed "=" leaves the box as loaded, which is empty, since load never fills the box with the
// proposal. The path is saved when typed or when the player is to be started and something was
// proposed; an already stored path survives an emptied box.
void OptionsModelTest::proposedPlayerStoredOnlyWhenTaken_data()
{
    QTest::addColumn<QString>("stored");  // "-": none
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QString>("typed");  // "=": the box as loaded
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("saved");  // "-": none
    const QString mpv = QStringLiteral("/usr/bin/mpv");
    QTest::newRow("proposal left as it is") << "-" << mpv << "=" << false << "-";
    QTest::newRow("proposal typed") << "-" << mpv << mpv << false << mpv;
    QTest::newRow("another player typed") << "-" << mpv << "/opt/player/run" << false << "/opt/player/run";
    QTest::newRow("the player is to be started") << "-" << mpv << "=" << true << mpv;
    QTest::newRow("to be started, nothing proposed") << "-"
                                                     << ""
                                                     << "=" << true << "-";
    QTest::newRow("stored player kept") << "/usr/bin/vlc" << mpv << "=" << false << "/usr/bin/vlc";
    QTest::newRow("stored player, box emptied, to be started") << "/usr/bin/vlc" << mpv << "" << true << "/usr/bin/vlc";
}

// A proposed player shows as a proposal: OK alone stores none, as the stored player is the one followed first.
void OptionsModelTest::proposedPlayerStoredOnlyWhenTaken()
{
    QFETCH(QString, stored);
    QFETCH(QString, proposal);
    QFETCH(QString, typed);
    QFETCH(bool, start);
    QFETCH(QString, saved);
    MemoryStore store;
    if (stored != "-")
        store.put(Schema::WinampPath, stored);
    OptionsValues values = OptionsLoader::load(store, kFolder, proposal);
    // The loaded box holds only a stored path, never the proposal, which is why "proposal left as
    // it is" saves nothing.
    QCOMPARE(values.winampPath, stored == "-" ? QString() : stored);
    if (typed != "=")
        values.winampPath = typed;
    values.setFlag(Schema::Start, start);
    AppState state;
    OptionsSaver::save(store, values, kFolder, state, {});
    QCOMPARE(store.at(Schema::WinampPath), saved);
}

// Turning the text shadow off writes TextShadow 0 but leaves both shadow colours in the store. Of
// the cleared paths, AltCover and CaseSkin are stored empty, WinampPath keeps its stored text, and
// NoCover and Background get their defaults under kFolder.
void OptionsModelTest::valuesLeftAloneOrStoredEmpty_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("shadow off keeps the title shadow") << "ShadowColor"
                                                       << "255"
                                                       << "255";
    QTest::newRow("shadow off keeps the artist shadow") << "ShadowColorArt"
                                                        << "65280"
                                                        << "65280";
    QTest::newRow("shadow off is written") << "TextShadow"
                                           << "1"
                                           << "0";
    QTest::newRow("empty alternative cover stored empty") << "AltCover"
                                                          << "albumart.jpg"
                                                          << "";
    QTest::newRow("empty player path left untouched") << "WinampPath"
                                                      << "/usr/bin/vlc"
                                                      << "/usr/bin/vlc";
    QTest::newRow("empty no-cover path gets the default") << "NoCover"
                                                          << "/x.gif" << kFolder + "/NoCover.gif";
    QTest::newRow("empty background gets the default") << "Background"
                                                       << "/x.png" << kFolder + "/aero.png";
    QTest::newRow("empty skin stored as typed") << "CaseSkin"
                                                << "/x.png"
                                                << "";
}

void OptionsModelTest::valuesLeftAloneOrStoredEmpty()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, after);
    MemoryStore store;
    store.put(*byName(name), before);
    // Values come from a fresh empty store, while store already holds the row's "before" text, so
    // the save meets a cleared field against a stored value.
    OptionsValues values = OptionsLoader::load(MemoryStore(), kFolder, QString());
    values.setFlag(Schema::TextShadow, false);
    values.altCover.clear();
    values.winampPath.clear();
    values.noCover.clear();
    values.background.clear();
    values.caseSkin.clear();
    AppState state;
    OptionsSaver::save(store, values, kFolder, state, {});
    QCOMPARE(store.at(*byName(name)), after);
}

// runningTray "1" means the icon is shown and on, "0" neither, and "" shown but not on. Turning
// balloons off while the icon shows them puts the icon up anew (r); turning the tray on when no
// icon is shown loads the main window (s); turning it off unloads (u), after r when balloons were
// on.
void OptionsModelTest::trayAndBalloon_data()
{
    QTest::addColumn<QString>("runningTray");
    QTest::addColumn<QString>("runningBalloon");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("balloon");
    QTest::addColumn<QString>("actions");  // r: icon put up anew, s: main window loaded, u: unloaded
    QTest::newRow("balloons off while the icon shows them") << "1"
                                                            << "1" << true << false << "r";
    QTest::newRow("balloons stay off") << "1"
                                       << "0" << true << false << "";
    QTest::newRow("balloons off without an icon") << "0"
                                                  << "1" << false << false << "";
    QTest::newRow("balloons on") << "1"
                                 << "0" << true << true << "";
    QTest::newRow("icon comes back") << "0"
                                     << "0" << true << true << "s";
    QTest::newRow("icon goes, balloons with it") << "1"
                                                 << "1" << false << false << "ru";
    QTest::newRow("icon goes") << ""
                               << "0" << false << false << "u";
}

void OptionsModelTest::trayAndBalloon()
{
    QFETCH(QString, runningTray);
    QFETCH(QString, runningBalloon);
    QFETCH(bool, tray);
    QFETCH(bool, balloon);
    QFETCH(QString, actions);
    OptionsValues values = OptionsLoader::load(MemoryStore(), kFolder, QString());
    values.setFlag(Schema::Tray, tray);
    values.setFlag(Schema::Balloon, balloon);
    AppState state;
    state.trayShown = runningTray != QLatin1String("0");
    state.trayOn = runningTray == QLatin1String("1");
    state.balloonOn = runningBalloon == QLatin1String("1");
    QString done;
    MemoryStore store;
    // The callbacks are given in the order r, s, u, and each one appends its letter, so done
    // records which ran and in what order.
    OptionsSaver::save(store, values, kFolder, state,
                       {[&] { done += 'r'; }, [&] { done += 's'; }, [&] { done += 'u'; }, std::nullopt});
    QCOMPARE(done, actions);
    // After the save the running state must match the stored Tray and Balloon texts, and those
    // must equal the row's chosen flags.
    QCOMPARE(state.trayShown, store.at(Schema::Tray) == QLatin1String("1"));
    QCOMPARE(state.trayOn, store.at(Schema::Tray) == QLatin1String("1"));
    QCOMPARE(state.balloonOn, store.at(Schema::Balloon) == QLatin1String("1"));
    QCOMPARE(store.at(Schema::Tray), QString::number(tray));
    QCOMPARE(store.at(Schema::Balloon), QString::number(balloon));
}

// An INI-backed store, so the test can read the file itself while the save is still running.
void OptionsModelTest::saveWritesTheFileOnceAtItsEnd()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Orvella.ini"));
    IniSettingsStore store(file);
    Schema::write(store, Schema::CaseSkin, QStringLiteral("/old/Case.png"));
    OptionsValues values = OptionsLoader::load(store, kFolder, QString());
    values.caseSkin = QStringLiteral("/new/Case.png");
    values.setFlag(Schema::Tray, true);
    AppState state;
    // Tray turned on with no icon shown makes the saver run its second callback, the one that
    // loads the main window, as in the "icon comes back" row.
    state.trayShown = false;
    const auto onDisk = [&file] {
        QFile ini(file);
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    };
    QByteArray duringSave;
    QString trayDuringSave;
    // The icon's host comes back in the middle of the save and reads "Tray" as it loads.
    OptionsSaver::save(store, values, kFolder, state,
                       {{},
                        [&] {
                            duringSave = onDisk();
                            trayDuringSave = Schema::raw(store, Schema::Tray);
                        },
                        {},
                        std::nullopt});
    // Through the store, Tray already reads "1" during the callback, yet the file still holds the
    // old skin: writes reach the file only after the callback.
    QCOMPARE(trayDuringSave, QStringLiteral("1"));
    QVERIFY2(duringSave.contains("/old/Case.png") && !duringSave.contains("/new/Case.png"), duringSave.constData());
    const QByteArray after = onDisk();
    QVERIFY(after.contains("/new/Case.png"));
    // WebSources is the last value written, so finding it in the file shows the whole save reached
    // the disk.
    QVERIFY(after.contains("WebSources="));
    // A new store on the same file reads only what is on disk.
    QCOMPARE(Schema::raw(IniSettingsStore(file), Schema::Tray), QStringLiteral("1"));
}

// applyFontDefaults puts back the default face, title shadow colour, artist colour and centring,
// but a stored italic title survives.
void OptionsModelTest::fontDefaultsKeepItalic()
{
    MemoryStore store;
    store.put(Schema::TitleItalic, QStringLiteral("1"));
    store.put(Schema::TitleFont, QStringLiteral("Serif"));
    store.put(Schema::ShadowColor, QStringLiteral("7"));
    store.put(Schema::Center, QStringLiteral("0"));
    OptionsValues values = OptionsLoader::load(store, kFolder, QString());
    OptionsRules::applyFontDefaults(values);
    const OptionsValues fresh = OptionsLoader::load(MemoryStore(), kFolder, QString());
    QVERIFY(values.titleFont.italic);
    QCOMPARE(values.titleFont.face, fresh.titleFont.face);
    QCOMPARE(values.shadowColor, fresh.shadowColor);
    QCOMPARE(values.flag(Schema::Center), true);
    QCOMPARE(values.artistColor, fresh.artistColor);
}

// "blocker" is a file where a folder is needed, "folder" a directory where a file is needed, and
// "readonly.ini" is readable only by its owner; that row is skipped for the superuser.
void OptionsModelTest::settingsFileCheck_data()
{
    QTest::addColumn<QString>("file");  // below the temporary folder
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("needsNonRoot");
    QTest::newRow("existing file") << "Orvella.ini" << true << false;
    QTest::newRow("new file in new folders") << "new/deeper/Orvella.ini" << true << false;
    QTest::newRow("a file stands where the folder should be") << "blocker/Orvella.ini" << false << false;
    QTest::newRow("the file is a folder") << "folder" << false << false;
    QTest::newRow("read-only file") << "readonly.ini" << false << true;
}

void OptionsModelTest::settingsFileCheck()
{
    QFETCH(QString, file);
    QFETCH(bool, writable);
    QFETCH(bool, needsNonRoot);
    if (needsNonRoot && SystemTraits::runsAsSuperuser())
        QSKIP("root writes read-only files");
    QTemporaryDir dir;
    for (const char* name : {"Orvella.ini", "blocker", "readonly.ini"}) {
        QFile made(dir.filePath(QLatin1String(name)));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    // Owner read is the only permission left, so the owner cannot write; a superuser still could,
    // hence the skip above.
    QFile::setPermissions(dir.filePath("readonly.ini"), QFileDevice::ReadOwner);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(SettingsFileCheck::canWrite(dir.filePath(file)), writable);
}

// finder builds a lookup that gives "/usr/bin/<name>" for the listed names and an empty string for
// others. With rhythmbox and vlc both found, vlc is proposed; with none found, nothing; when a
// folder is given, its winamp.exe is proposed even though mpv would be found.
void OptionsModelTest::proposedPlayer()
{
    const auto finder = [](const QStringList& known) {
        return [known](const QString& name) { return known.contains(name) ? "/usr/bin/" + name : QString(); };
    };
    QCOMPARE(PlayerProposal::propose(QString(), finder({"rhythmbox", "vlc"})), QStringLiteral("/usr/bin/vlc"));
    QCOMPARE(PlayerProposal::propose(QString(), finder({})), QString());
    QCOMPARE(PlayerProposal::propose(QStringLiteral("/opt/Winamp"), finder({"mpv"})),
             QStringLiteral("/opt/Winamp/winamp.exe"));
}

ORVELLA_TEST(OptionsModelTest)
#include "OptionsModelTest.moc"
