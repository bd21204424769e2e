/*
 * Copies between OptionsValues and OptionsControls in both directions. show fills every control
 * from the values. showFonts refreshes only the two samples and the colour swatches. read collects
 * the editable controls back into the values. Fonts and colours are never read back: the dialog
 * changes them in the values directly and then calls showFonts.
 */
#include "options/OptionsBinding.h"

#include "options/BgrColor.h"
#include "options/ColorSwatch.h"
#include "options/OptionsControls.h"
#include "options/OptionsRules.h"
#include "options/OptionsValues.h"
#include "options/WebSourceList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace OptionsBinding {

namespace {

void showSample(QLabel* sample, const ChooserFont& font, qint64 color)
{
    // Only face, size, bold and italic reach the sample; underline, strike-out and character set
    // are dropped.
    QFont shown(font.face);
    shown.setPointSizeF(font.size);
    shown.setBold(font.bold);
    shown.setItalic(font.italic);
    sample->setFont(shown);
    QPalette colours = sample->palette();
    colours.setColor(QPalette::WindowText, BgrColor::toColor(color));
    // The notifier's colours are meant for a dark picture: on the dialog's grey, silver and white would vanish.
    colours.setColor(QPalette::Window, BgrColor::toColor(OptionsRules::sampleBackdrop(color)));
    sample->setPalette(colours);
    // Without auto-fill, the label would not paint the Window colour set just above.
    sample->setAutoFillBackground(true);
    // The label is resized to its new font so that larger sizes are not clipped.
    sample->adjustSize();
}

}  // namespace

void show(const OptionsControls& c, const OptionsValues& v)
{
    // A flag missing from the values shows unchecked, because QHash::value answers false for an
    // absent key.
    for (auto it = c.flags.cbegin(); it != c.flags.cend(); ++it)
        it.value()->setChecked(v.flags.value(it.key()));
    c.caseSkin->setText(v.caseSkin);
    // A case size not found in kCaseSizes gives -1, which is clamped to 0, so the first radio
    // button is checked.
    const qsizetype size = std::max<qsizetype>(OptionsRules::kCaseSizes.indexOf(v.caseSize), 0);
    c.caseSizes[static_cast<size_t>(size)]->setChecked(true);
    (v.scanPattern ? c.scanPattern : c.scanAny)->setChecked(true);
    (v.resizeRatio ? c.ratio : c.stretch)->setChecked(true);
    c.searchingImage->setText(v.searchingImage);
    c.noCover->setText(v.noCover);
    c.altCover->setText(v.altCover);
    // Any hotkey text other than "Shift", including an empty one, shows as Ctrl; the two boxes are
    // always set opposite to each other.
    const bool shift = v.hotKey1 == QLatin1String("Shift");
    c.shift->setChecked(shift);
    c.ctrl->setChecked(!shift);
    c.hotKey2->setCurrentText(v.hotKey2);
    c.winampPath->setText(v.winampPath);
    // When no path is stored, the box shows the proposed player as a grey hint without storing it.
    c.winampPath->setPlaceholderText(v.proposedPlayer);
    showFonts(c, v);
    c.background->setText(v.background);
    c.offset->setColor(v.offset);
    c.interval->setText(v.interval);
    c.webSources->setSources(v.webSources);
}

void showFonts(const OptionsControls& c, const OptionsValues& v)
{
    showSample(c.titleSample, v.titleFont, v.titleColor);
    showSample(c.artistSample, v.artistFont, v.artistColor);
    c.titleColor->setColor(v.titleColor);
    c.artistColor->setColor(v.artistColor);
    c.shadowColor->setColor(v.shadowColor);
    c.shadowColorArt->setColor(v.shadowColorArt);
}

void read(const OptionsControls& c, OptionsValues& v)
{
    // insert overwrites, so every flag that has a check box takes that box's state; flags without
    // a check box keep their loaded value.
    for (auto it = c.flags.cbegin(); it != c.flags.cend(); ++it)
        v.flags.insert(it.key(), it.value()->isChecked());
    v.caseSkin = c.caseSkin->text();
    // The last checked radio button wins. With none checked, caseSize keeps its earlier value.
    for (size_t i = 0; i < c.caseSizes.size(); ++i)
        if (c.caseSizes[i]->isChecked())
            v.caseSize = OptionsRules::kCaseSizes.at(static_cast<qsizetype>(i));
    v.scanPattern = c.scanPattern->isChecked();
    v.resizeRatio = c.ratio->isChecked();
    v.searchingImage = c.searchingImage->text();
    v.noCover = c.noCover->text();
    v.altCover = c.altCover->text();
    // The stored text is "Shift" only when the Shift box is checked, otherwise "Ctrl".
    v.hotKey1 = c.shift->isChecked() ? QStringLiteral("Shift") : QStringLiteral("Ctrl");
    v.hotKey2 = c.hotKey2->currentText();
    v.winampPath = c.winampPath->text();
    v.background = c.background->text();
    v.interval = c.interval->text();
    v.webSources = c.webSources->sources();
}

}  // namespace OptionsBinding
