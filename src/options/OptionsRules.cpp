/*
 * Widget-free helpers for the options dialog. They clean up typed intervals, stored colour numbers
 * and font sizes, build fixed lists (function keys, grey custom colours), warn when a chosen
 * colour equals the notifier's offset colour, reset the Font page defaults, join the web source
 * order into stored text, and pick a sample backdrop by contrast. The functions keep no state of
 * their own and only read or change the OptionsValues they are given.
 */
#include "options/OptionsRules.h"

#include "options/OptionsValues.h"

#include <algorithm>
#include <cmath>

namespace OptionsRules {

namespace {

const QString kSameAsOffset =
    QStringLiteral("The shadow color you've selected is the same of the Notifier's offset color.");

// CR LF between the parts makes the warning show as two lines.
QString twoLines(const QString& first, const QString& second)
{
    return first + QStringLiteral("\r\n") + second;
}

}  // namespace

QStringList functionKeys()
{
    QStringList keys;
    // Yields "F1" through "F12" in order, twelve entries.
    for (int i = 1; i <= 12; ++i)
        keys << QStringLiteral("F%1").arg(i);
    return keys;
}

QString intervalText(const QString& typed)
{
    // Anything but a digit is dropped, so "1a5" reads as "15" and "-3" as "3".
    QString digits;
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    if (digits.isEmpty())
        return QStringLiteral("6");
    // Compared as text past the leading zeros, so no length of digits overflows.
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    const QString significant = digits.mid(zeros);
    // Example: "0075" leaves "75", two digits above "60", so 60; "123" leaves three significant
    // digits and gives 60 with no conversion at all. Comparing two-digit texts works because both
    // have the same length.
    if (significant.size() > 2 || (significant.size() == 2 && significant > QLatin1String("60")))
        return QStringLiteral("60");
    // All zeros, such as "000", leave nothing significant and give the minimum of 1.
    if (significant.isEmpty())
        return QStringLiteral("1");
    // Otherwise the digits come back as typed, leading zeros included: "05" stays "05".
    return digits;
}

std::array<qint64, 16> customColorGreys()
{
    std::array<qint64, 16> greys{};
    for (int k = 0; k < 16; ++k) {
        // Levels run 15, 30, … 240, and the same level goes into each of the three bytes to make a
        // grey; k = 0 gives 0x0F0F0F.
        const qint64 level = 15 * (k + 1);
        greys[static_cast<size_t>(k)] = level | (level << 8) | (level << 16);
    }
    return greys;
}

std::optional<QString> colorWarning(Swatch swatch, const OptionsValues& values)
{
    switch (swatch) {
    case Swatch::Title:
    case Swatch::Artist: {
        // Title and artist share one check and one message and differ only in which colour is
        // compared.
        const qint64 chosen = swatch == Swatch::Title ? values.titleColor : values.artistColor;
        if (chosen != values.offset)
            return std::nullopt;
        return twoLines(QStringLiteral("The font color you've selected is the same of the Notifier's offset color."),
                        QStringLiteral("Change one of them, otherwise the font will be invisible."));
    }
    case Swatch::TitleShadow:
        if (values.shadowColor != values.offset)
            return std::nullopt;
        return twoLines(kSameAsOffset, QStringLiteral("Change one of them, otherwise it will be invisible"));
    case Swatch::ArtistShadow:
        if (values.shadowColorArt != values.offset)
            return std::nullopt;
        return twoLines(kSameAsOffset, QStringLiteral("Change one of them, otherwise it will be invisible."));
    case Swatch::Offset:
        // The offset is compared with all four text and shadow colours, and the first match
        // returns the one shared message.
        for (const qint64 other : {values.titleColor, values.artistColor, values.shadowColor, values.shadowColorArt})
            if (other == values.offset)
                return twoLines(
                    QStringLiteral("The offset color you've selected is the same of the font or font shadow color."),
                    QStringLiteral("Change one of them, otherwise the font or shadow will be invisible."));
        return std::nullopt;
    }
    // Reached only for a value outside the enum's five members.
    return std::nullopt;
}

void applyFontDefaults(OptionsValues& values)
{
    values.titleFont.face = QStringLiteral("Arial");
    values.titleFont.size = 8;
    values.titleFont.bold = true;
    values.titleColor = 12632256;
    values.artistFont.face = QStringLiteral("Arial");
    values.artistFont.size = 7;
    values.artistFont.bold = true;
    values.artistColor = 16777215;
    // Flags go into the hash under the setting's name, which is where the saver and the check
    // boxes read them.
    values.setFlag(Schema::Center, true);
    values.setFlag(Schema::Wrap, false);
    values.setFlag(Schema::TextShadow, true);
    values.shadowColor = 4194368;
    values.shadowColorArt = 4194368;
}

QString webSourcesText(const QList<CoverSource>& order)
{
    QStringList names;
    // The names keep the given order, so the stored text keeps the search order.
    for (const CoverSource source : order)
        names << CoverSourceSettings::name(source);
    return names.isEmpty() ? QStringLiteral("None") : names.join(QLatin1Char(','));
}

qint64 colorNumber(const QString& text, qint64 fallback)
{
    bool ok = false;
    // Surrounding spaces are allowed; empty text or any other character fails the conversion and
    // gives the fallback.
    const qint64 number = text.trimmed().toLongLong(&ok);
    // The notifier shows the default for a colour beyond 24 bits; so does the dialog, and its save repairs it.
    return ok && number >= 0 && number <= 0xFFFFFF ? number : fallback;
}

double fontSize(const QString& text, double fallback)
{
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    // Zero, a negative size or unparsable text all give the fallback.
    return ok && size > 0 ? size : fallback;
}

namespace {

// The relative luminance of a colour, as contrast ratios are measured for legibility.
double luminance(qint64 bgr)
{
    // Each byte is scaled to 0..1 and linearised: small values are divided by 12.92, the rest go
    // through the gamma curve.
    const auto channel = [bgr](int shift) {
        const double c = static_cast<double>((bgr >> shift) & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Red is the low byte (shift 0) and blue the high one (shift 16), matching 0x00BBGGRR, and
    // each is weighted by how bright the eye finds it.
    return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16);
}

double contrast(qint64 a, qint64 b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance goes over the darker, each plus 0.05, so the ratio is at least 1 and
    // never divides by zero; black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

qint64 sampleBackdrop(qint64 textColor)
{
    // A tie goes to the dark backdrop; white text has contrast 1 with white, so it always gets the
    // dark grey.
    return contrast(textColor, kDarkBackdrop) >= contrast(textColor, kLightBackdrop) ? kDarkBackdrop : kLightBackdrop;
}

}  // namespace OptionsRules
