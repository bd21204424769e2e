#pragma once

#include "web/sources/CoverSourceSettings.h"
#include "settings/Schema.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct OptionsValues;

// The options dialog's rules that need no widgets.
namespace OptionsRules {

// The check boxes, each showing the flag of that name.
inline constexpr std::array kFlagBoxes{
    // on only when "1"
    Schema::Download, Schema::Prompt, Schema::PromptAfter, Schema::FolderName, Schema::Log, Schema::Searching,
    Schema::Balloon, Schema::Tooltips, Schema::AlwaysOnTop, Schema::ToggleTop, Schema::Magnetic, Schema::Start,
    Schema::End, Schema::EndWinamp, Schema::Play, Schema::Wrap, Schema::FadeOut, Schema::TopCase, Schema::Hover,
    Schema::Hide,
    // on unless "0"
    Schema::Tray, Schema::Center, Schema::TextShadow, Schema::ShowBack, Schema::EmbeddedCover, Schema::PlayerCover};

// The web sources' order, as the cover search reads it.
inline const Schema::Value kWebSources{&Schema::kSettingsKey, CoverSourceSettings::kOrderName, Schema::Kind::Text,
                                       CoverSourceSettings::kDefaultOrder};
// The order as stored: the names joined by commas. No source at all is stored as "None", a name the search
// skips, because an empty text would read back as the default order.
QString webSourcesText(const QList<CoverSource>& order);

// Default, Medium, Small, Smaller, Tiny.
inline const QStringList kCaseSizes{QStringLiteral("1"), QStringLiteral("0.9"), QStringLiteral("0.8"),
                                    QStringLiteral("0.7"), QStringLiteral("0.6")};
// F1 to F12, the keys the hotkey may use.
QStringList functionKeys();

// The interval box's text: only its digits; empty gives 6, above 60 gives 60, 0 gives 1.
QString intervalText(const QString& typed);

// Slot k of the chooser's custom colours starts as the grey 15 * (k + 1).
std::array<qint64, 16> customColorGreys();

enum class Swatch { Title, Artist, TitleShadow, ArtistShadow, Offset };
// The two-line warning when the swatch's (already taken) colour would vanish against another one.
std::optional<QString> colorWarning(Swatch swatch, const OptionsValues& values);

// The Font page's defaults: both fonts Arial bold (8 and 7 points), silver title, white artist, centred,
// wrapped, shadows on in 0x400040. Italic stays as it is.
void applyFontDefaults(OptionsValues& values);

// The backdrop of a Font page sample in this text colour (both 0x00BBGGRR): the dark grey of a notifier over a
// cover for light text, white for dark text, whichever sets the text off more.
qint64 sampleBackdrop(qint64 textColor);
inline constexpr qint64 kDarkBackdrop = 0x303030;
inline constexpr qint64 kLightBackdrop = 0xFFFFFF;

// A stored number, or the fallback when the text is empty or not a number (for a colour: not one of 24 bits; for a
// font size: not above 0).
qint64 colorNumber(const QString& text, qint64 fallback);
double fontSize(const QString& text, double fallback);

}  // namespace OptionsRules
