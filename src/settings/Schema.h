#pragma once

#include "platform/ISettingsStore.h"

#include <array>

// Every key, value name and default of Orvella's settings, in one place.
namespace Schema {

inline const QString kProductKey = QStringLiteral("Software/Orvella");
inline const QString kSkinsKey = QStringLiteral("Software/Orvella/Skins");
inline const QString kSettingsKey = QStringLiteral("Software/Orvella/Skins/Default");
inline const QString kFontKey = QStringLiteral("Software/Orvella/Skins/Default/Font");
inline const QString kNotifierKey = QStringLiteral("Software/Orvella/Skins/Default/Notifier");
inline const QString kWinampKey = QStringLiteral("Software/Winamp");

enum class Kind {
    FlagOffUnlessOne,  // on only when the text is "1"
    FlagOnUnlessZero,  // on unless the text is "0"
    Text,              // missing or empty gives the fallback text
    ProgramFile,       // missing or empty gives the program folder followed by the fallback file name
};

struct Value {
    const QString* key;
    const char* name;
    Kind kind;
    const char* fallback;
};

// Settings key
inline constexpr Value Tray{&kSettingsKey, "Tray", Kind::FlagOnUnlessZero, "1"};
inline constexpr Value Balloon{&kSettingsKey, "Balloon", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Tooltips{&kSettingsKey, "Tooltips", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value AlwaysOnTop{&kSettingsKey, "AlwaysOnTop", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value ToggleTop{&kSettingsKey, "ToggleTop", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Magnetic{&kSettingsKey, "Magnetic", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value HotKey1{&kSettingsKey, "HotKey1", Kind::Text, "Ctrl"};
inline constexpr Value HotKey2{&kSettingsKey, "HotKey2", Kind::Text, "F11"};
inline constexpr Value Start{&kSettingsKey, "Start", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value WinampPath{&kSettingsKey, "WinampPath", Kind::Text, ""};
inline constexpr Value Play{&kSettingsKey, "Play", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value End{&kSettingsKey, "End", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value EndWinamp{&kSettingsKey, "EndWinamp", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value CaseSkin{&kSettingsKey, "CaseSkin", Kind::ProgramFile, "Case.png"};
inline constexpr Value CaseSize{&kSettingsKey, "CaseSize", Kind::Text, "1"};
inline constexpr Value Scan{&kSettingsKey, "Scan", Kind::Text, "Any"};
inline constexpr Value AltCover{&kSettingsKey, "AltCover", Kind::Text, ""};
inline constexpr Value NoCover{&kSettingsKey, "NoCover", Kind::ProgramFile, "NoCover.gif"};
inline constexpr Value Resize{&kSettingsKey, "Resize", Kind::Text, "Stretch"};
inline constexpr Value Download{&kSettingsKey, "Download", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Prompt{&kSettingsKey, "Prompt", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value PromptAfter{&kSettingsKey, "PromptAfter", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value FolderName{&kSettingsKey, "FolderName", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Log{&kSettingsKey, "Log", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Searching{&kSettingsKey, "Searching", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value SearchingImage{&kSettingsKey, "SearchingImage", Kind::ProgramFile, "searching.gif"};
inline constexpr Value Top{&kSettingsKey, "Top", Kind::Text, ""};
inline constexpr Value Left{&kSettingsKey, "Left", Kind::Text, ""};
// The web service's base URL and subscription key; the request path is appended to the URL.
inline constexpr Value ServiceUrl{&kSettingsKey, "ServiceUrl", Kind::Text, "http://ecs.amazonaws.com"};
inline constexpr Value SubscriptionId{&kSettingsKey, "SubscriptionId", Kind::Text, "K8VQ2MRT6NBJ4HLC9WXD"};
// When the song's folder has no picture: show the cover inside the song file, and the one the player publishes.
inline constexpr Value EmbeddedCover{&kSettingsKey, "EmbeddedCover", Kind::FlagOnUnlessZero, "1"};
inline constexpr Value PlayerCover{&kSettingsKey, "PlayerCover", Kind::FlagOnUnlessZero, "1"};

// Font key
inline constexpr Value TitleFont{&kFontKey, "TitleFont", Kind::Text, "Arial"};
inline constexpr Value TitleFontSize{&kFontKey, "TitleFontSize", Kind::Text, "8"};
inline constexpr Value TitleColor{&kFontKey, "TitleColor", Kind::Text, "12632256"};
inline constexpr Value TitleBold{&kFontKey, "TitleBold", Kind::FlagOnUnlessZero, "1"};
inline constexpr Value TitleItalic{&kFontKey, "TitleItalic", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value ArtistFont{&kFontKey, "ArtistFont", Kind::Text, "Arial"};
inline constexpr Value ArtistFontSize{&kFontKey, "ArtistFontSize", Kind::Text, "7"};
inline constexpr Value ArtistColor{&kFontKey, "ArtistColor", Kind::Text, "16777215"};
inline constexpr Value ArtistBold{&kFontKey, "ArtistBold", Kind::FlagOnUnlessZero, "1"};
inline constexpr Value ArtistItalic{&kFontKey, "ArtistItalic", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value ShadowColor{&kFontKey, "ShadowColor", Kind::Text, "4194368"};
inline constexpr Value ShadowColorArt{&kFontKey, "ShadowColorArt", Kind::Text, "4194368"};
inline constexpr Value TextShadow{&kFontKey, "TextShadow", Kind::FlagOnUnlessZero, "1"};
inline constexpr Value Wrap{&kFontKey, "Wrap", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Center{&kFontKey, "Center", Kind::FlagOnUnlessZero, "1"};

// Notifier key
inline constexpr Value FadeOut{&kNotifierKey, "FadeOut", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Interval{&kNotifierKey, "Interval", Kind::Text, "6"};
inline constexpr Value TopCase{&kNotifierKey, "TopCase", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Hover{&kNotifierKey, "Hover", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Hide{&kNotifierKey, "Hide", Kind::FlagOffUnlessOne, "0"};
inline constexpr Value Background{&kNotifierKey, "Background", Kind::ProgramFile, "aero.png"};
inline constexpr Value ShowBack{&kNotifierKey, "ShowBack", Kind::FlagOnUnlessZero, "1"};
inline constexpr Value Offset{&kNotifierKey, "Offset", Kind::Text, "0"};

// The plain notifier picture drawn when ShowBack is "0"; it is never shipped, so the notifier is transparent.
inline constexpr const char* kNoBackFile = "noback123.png";

inline constexpr std::array kAll{
    // Settings key
    Tray, Balloon, Tooltips, AlwaysOnTop, ToggleTop, Magnetic, HotKey1, HotKey2, Start, WinampPath, Play, End,
    EndWinamp, CaseSkin, CaseSize, Scan, AltCover, NoCover, Resize, Download, Prompt, PromptAfter, FolderName, Log,
    Searching, SearchingImage, Top, Left, ServiceUrl, SubscriptionId, EmbeddedCover, PlayerCover,
    // Font key
    TitleFont, TitleFontSize, TitleColor, TitleBold, TitleItalic, ArtistFont, ArtistFontSize, ArtistColor, ArtistBold,
    ArtistItalic, ShadowColor, ShadowColorArt, TextShadow, Wrap, Center,
    // Notifier key
    FadeOut, Interval, TopCase, Hover, Hide, Background, ShowBack, Offset};

// The stored text as it stands; missing reads as the empty text.
QString raw(const ISettingsStore& store, const Value& value);
// The stored text, or the default when it is missing or empty.
QString text(const ISettingsStore& store, const Value& value, const QString& programFolder = QString());
// A flag by its family: "1"-only flags are off when missing, the others on unless "0".
bool flag(const ISettingsStore& store, const Value& value);
QString defaultText(const Value& value, const QString& programFolder);
void write(ISettingsStore& store, const Value& value, const QString& text);
// The program folder joined with a file name of the program's own.
QString programFile(const QString& programFolder, const QString& fileName);

}  // namespace Schema
