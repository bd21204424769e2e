/*
 * Turns the user's stored font settings into fonts and colours on a notifier window's four labels.
 * Values are parsed by rules that throw OrvError. checked wraps a rule so that a bad stored text
 * falls back to the setting's default and is logged once per name and text, through the shared
 * `logged` set. formatLabels reads every setting and finds all four labels, then applies the title
 * and artist settings in two passes and the two shadow colours last. fitLabel sizes a label after
 * its text is set.
 */
#include "notifier/LabelFormat.h"

#include "settings/Schema.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/ErrorLog.h"

#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace LabelFormat {

namespace {

const QString kModule = QStringLiteral("modFormatLabels");

double numberFromText(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (ok)
        return number;
    const double local = QLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        return local;
    throw OrvError(13, QStringLiteral("Type mismatch"));
}

QLabel& labelNamed(QWidget& window, const char* name)
{
    auto* label = window.findChild<QLabel*>(QLatin1String(name));
    // Throwing here rather than returning null means formatLabels stops before touching any label
    // when one of the four is not found.
    if (label == nullptr)
        throw OrvError(91, QStringLiteral("Object variable or With block variable not set"));
    return *label;
}

void setFamily(QLabel& label, const QString& family)
{
    // Each setter copies the font, changes one property and sets it back, so the label's other
    // font properties are kept.
    QFont font = label.font();
    font.setFamily(family);
    label.setFont(font);
}

void setPointSize(QLabel& label, double points)
{
    QFont font = label.font();
    font.setPointSizeF(points);
    label.setFont(font);
}

void setBold(QLabel& label, bool bold)
{
    QFont font = label.font();
    font.setBold(bold);
    label.setFont(font);
}

void setItalic(QLabel& label, bool italic)
{
    QFont font = label.font();
    font.setItalic(italic);
    label.setFont(font);
}

void setColor(QLabel& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// The value with its default when empty.
QString valueOrDefault(const QString& stored, const Schema::Value& value)
{
    // Only an empty text is replaced. A text of spaces or a bad number goes on to the parser.
    return stored.isEmpty() ? QLatin1String(value.fallback) : stored;
}

struct FaultReport {
    const Platform& platform;
    QSet<QString>& logged;
    QString moduleName;
    QString procedureName;
};

// The stored text read by its rule; a text that breaks it gives the setting's default and is logged once.
template <class Parse>
auto checked(const FaultReport& report, const Schema::Value& value, const QString& stored, Parse parse)
{
    const QString text = valueOrDefault(stored, value);
    try {
        return parse(text);
    } catch (const OrvError& error) {
        // The key joins the setting's name and the bad text. The same bad text is logged once per
        // run, while a different bad text for the same setting is logged again.
        const QString fault = QLatin1String(value.name) + QLatin1Char('=') + text;
        if (!report.logged.contains(fault)) {
            report.logged.insert(fault);
            ErrorLog::logError(report.platform, false, error.number(),
                               error.description() + QStringLiteral(": ") + fault +
                                   QStringLiteral(", the default is used"),
                               report.moduleName, report.procedureName);
        }
        // The default is parsed outside the try, so a default that broke the rule would reach the
        // caller.
        return parse(QLatin1String(value.fallback));
    }
}

}  // namespace

QColor colorFromText(const QString& text)
{
    const double number = numberFromText(text);
    // The range is tested on the parsed double before rounding: 16777215.4 and -0.2 are refused,
    // while 16777214.6 rounds to 16777215.
    if (number < 0 || number > 0xFFFFFF)
        throw OrvError(380, QStringLiteral("Invalid property value"));
    const auto bgr = static_cast<unsigned>(std::lround(number));
    // The low byte is red: 255 gives (255, 0, 0), and 16711680 (0xFF0000) gives (0, 0, 255).
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

double fontSizeFromText(const QString& text)
{
    const double points = numberFromText(text);
    // Written as !(points > 0) so that a NaN, which fails every comparison, is refused along with
    // zero and negatives.
    if (!(points > 0) || points > 2160)
        throw OrvError(380, QStringLiteral("Invalid property value"));
    return points;
}

QColor colorSetting(const Platform& platform, QSet<QString>& logged, const Schema::Value& value,
                    const QString& moduleName, const QString& procedureName)
{
    return checked(FaultReport{platform, logged, moduleName, procedureName}, value,
                   Schema::raw(platform.settings, value), colorFromText);
}

void formatLabels(const Platform& platform, QSet<QString>& logged, QWidget& window)
{
    const FaultReport report{platform, logged, kModule, QStringLiteral("FormatLabels")};
    try {
        const ISettingsStore& store = platform.settings;
        // Every value is read before any is applied.
        const Schema::Value order[] = {Schema::TitleFont,      Schema::TitleFontSize, Schema::TitleColor,
                                       Schema::TitleBold,      Schema::TitleItalic,   Schema::ArtistFont,
                                       Schema::ArtistFontSize, Schema::ArtistColor,   Schema::ArtistBold,
                                       Schema::ArtistItalic,   Schema::ShadowColor,   Schema::ShadowColorArt};
        std::vector<QString> read;
        for (const Schema::Value& value : order)
            read.push_back(Schema::raw(store, value));

        QLabel& title = labelNamed(window, "lblTitle");
        QLabel& titleSha = labelNamed(window, "lblTitleSha");
        QLabel& artist = labelNamed(window, "lblArtist");
        QLabel& artistSha = labelNamed(window, "lblArtistSha");

        // A part's settings sit five apart in the order: part 0 uses indices 0 to 4 (title) and
        // part 1 uses 5 to 9 (artist), each as font, size, colour, bold, italic.
        for (int part = 0; part < 2; ++part) {
            QLabel& text = part == 0 ? title : artist;
            QLabel& shadow = part == 0 ? titleSha : artistSha;
            const auto at = static_cast<std::size_t>(part * 5);
            const QString family = valueOrDefault(read[at], order[at]);
            setFamily(text, family);
            setFamily(shadow, family);
            const double points = checked(report, order[at + 1], read[at + 1], fontSizeFromText);
            setPointSize(text, points);
            setPointSize(shadow, points);
            // Only the text label takes this colour; the shadows get theirs after the loop.
            setColor(text, checked(report, order[at + 2], read[at + 2], colorFromText));
            // Bold is on unless the setting is exactly "0", so an empty setting means bold,
            // whereas italic is on only for exactly "1".
            const bool bold = read[at + 3] != QLatin1String("0");
            setBold(text, bold);
            setBold(shadow, bold);
            const bool italic = read[at + 4] == QLatin1String("1");
            setItalic(text, italic);
            setItalic(shadow, italic);
        }
        // Indices 10 and 11 hold the two shadow colours, applied after both passes.
        setColor(titleSha, checked(report, order[10], read[10], colorFromText));
        setColor(artistSha, checked(report, order[11], read[11], colorFromText));
    } catch (const std::exception& error) {
        ErrorLog::logException(platform, error, kModule, QStringLiteral("FormatLabels"));
    }
}

int fitLabel(QLabel& label, int width, bool wrap)
{
    label.setWordWrap(wrap);
    int height = label.fontMetrics().height();
    // With no wrap or an empty text the label keeps one line of its font's height. Wrapped text
    // takes at least that, or more if heightForWidth needs it at this width.
    if (wrap && !label.text().isEmpty())
        height = std::max(height, label.heightForWidth(width));
    label.resize(width, height);
    return height;
}

}  // namespace LabelFormat
