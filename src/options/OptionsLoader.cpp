/*
 * Builds an OptionsValues from the settings store and narrows each stored text to what the
 * dialog's controls can show. Choices kept as text (case size, scan, resize, hotkeys) are compared
 * with their allowed values and fall back to a fixed choice. Fonts and colours go through the two
 * local helpers, which pass OptionsRules the schema entry's own fallback text converted to a
 * number. Paths and plain flags go straight through Schema.
 */
#include "options/OptionsLoader.h"

#include "options/OptionsRules.h"
#include "settings/Schema.h"

namespace OptionsLoader {

namespace {

ChooserFont readFont(const ISettingsStore& store, const Schema::Value& face, const Schema::Value& size,
                     const Schema::Value& bold, const Schema::Value& italic)
{
    ChooserFont font;
    font.face = Schema::text(store, face);
    // The fallback is the size entry's fallback text read as a double, so a fallback of "10" is
    // passed as 10.0; text that is not a number converts to 0.
    font.size = OptionsRules::fontSize(Schema::text(store, size), QString::fromLatin1(size.fallback).toDouble());
    font.bold = Schema::flag(store, bold);
    font.italic = Schema::flag(store, italic);
    return font;
}

qint64 readColor(const ISettingsStore& store, const Schema::Value& value)
{
    // toLongLong gives 0 when the fallback text is not a number, so that is what colorNumber is
    // handed as the default then.
    return OptionsRules::colorNumber(Schema::text(store, value), QString::fromLatin1(value.fallback).toLongLong());
}

}  // namespace

OptionsValues load(const ISettingsStore& store, const QString& programFolder, const QString& proposedPlayer)
{
    OptionsValues values;
    values.caseSkin = Schema::text(store, Schema::CaseSkin, programFolder);
    const QString caseSize = Schema::raw(store, Schema::CaseSize);
    // A stored size that is not in kCaseSizes, empty included, shows as the first size, so one of
    // the size buttons can always be matched.
    values.caseSize = OptionsRules::kCaseSizes.contains(caseSize) ? caseSize : OptionsRules::kCaseSizes.constFirst();
    // Only the exact text "Pattern" selects pattern scanning; any other text, empty included,
    // leaves the any-image choice.
    values.scanPattern = Schema::raw(store, Schema::Scan) == QLatin1String("Pattern");
    values.resizeRatio = Schema::raw(store, Schema::Resize) == QLatin1String("Ratio");
    for (const Schema::Value& box : OptionsRules::kFlagBoxes)
        values.setFlag(box, Schema::flag(store, box));
    values.searchingImage = Schema::text(store, Schema::SearchingImage, programFolder);
    values.noCover = Schema::text(store, Schema::NoCover, programFolder);
    values.altCover = Schema::raw(store, Schema::AltCover);

    // Only the exact text "Shift" selects Shift; every other stored value, empty included, shows
    // as Ctrl.
    values.hotKey1 = Schema::raw(store, Schema::HotKey1) == QLatin1String("Shift") ? QStringLiteral("Shift")
                                                                                   : QStringLiteral("Ctrl");
    // The key list offers F1 to F12 only; anything else shows the default key.
    const QString key = Schema::raw(store, Schema::HotKey2);
    values.hotKey2 = OptionsRules::functionKeys().contains(key) ? key : QLatin1String(Schema::HotKey2.fallback);
    const QString player = Schema::raw(store, Schema::WinampPath);
    values.winampPath = player;
    // A stored path always wins: proposedPlayer is kept only while nothing is stored, and is
    // cleared otherwise.
    values.proposedPlayer = player.isEmpty() ? proposedPlayer : QString();

    values.titleFont =
        readFont(store, Schema::TitleFont, Schema::TitleFontSize, Schema::TitleBold, Schema::TitleItalic);
    values.artistFont =
        readFont(store, Schema::ArtistFont, Schema::ArtistFontSize, Schema::ArtistBold, Schema::ArtistItalic);
    values.titleColor = readColor(store, Schema::TitleColor);
    values.artistColor = readColor(store, Schema::ArtistColor);
    values.shadowColor = readColor(store, Schema::ShadowColor);
    values.shadowColorArt = readColor(store, Schema::ShadowColorArt);

    values.background = Schema::text(store, Schema::Background, programFolder);
    // Offset is held as a colour number, the same as the text colours, and is read by the same
    // helper.
    values.offset = readColor(store, Schema::Offset);
    values.interval = OptionsRules::intervalText(Schema::text(store, Schema::Interval));
    // Read as the search reads it, so the list shows the sources a search would ask.
    values.webSources = CoverSourceSettings::fromStore(store).order;
    return values;
}

}  // namespace OptionsLoader
