#include "FakeChoosers.h"
#include "FakePorts.h"
#include "TestRegistry.h"

#include "options/CaptionFrame.h"
#include "options/OptionsDialog.h"
#include "options/TabStrip.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <cmath>

// Every page of the options dialog as the fonts of this machine draw it: no caption wider than its control, no
// two controls on top of each other or crowding, nothing outside its page. CI runs it at 96 dpi, at 144 dpi
// (QT_FONT_DPI without Qt's scaling, so texts and twips grow by themselves) and with only a wide fallback font.
// With ORVELLA_OPTIONS_SHOTS set to a folder it also saves a picture of each page there (options-<page>.png).
namespace {

const char* const kPages[] = {"general", "case", "cover", "download", "font", "notifier", "player", "about"};

struct Dialog {
    Dialog()
    {
        t.windows.registerWindow<OptionsDialog>(
            [](AppContext& c) { return new OptionsDialog(c, std::make_unique<FakeChoosers>()); });
        dialog = qobject_cast<OptionsDialog*>(t.windows.loadWindow<OptionsDialog>());
        dialog->show();
    }
    TestPlatform t;
    OptionsDialog* dialog = nullptr;
};

double scale(const QWidget* widget)
{
    return widget->screen()->logicalDotsPerInchY() / 96.0;
}

// The room a control's text needs, beside what the style draws around it; 0 for controls without text.
int textWidthNeeded(const QWidget* w)
{
    const int pad = static_cast<int>(std::lround(3 * scale(w)));
    if (const auto* push = qobject_cast<const QPushButton*>(w))
        return w->fontMetrics().horizontalAdvance(push->text().trimmed()) + 2 * pad;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->sizeHint().width();
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty())
        return label->sizeHint().width();
    if (const auto* frame = qobject_cast<const CaptionFrame*>(w))
        return w->fontMetrics().horizontalAdvance(frame->caption()) + 2 * pad;
    return 0;
}

// What a person sees as one thing; a list's or a box's own parts lie inside it.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const CaptionFrame*>(w);
}

QList<QWidget*> controlsIn(const QWidget* parent)
{
    QList<QWidget*> found;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(parent) && isControl(child))
            found << child;
    return found;
}

QString nameOf(const QWidget* w)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (const auto* frame = qobject_cast<const CaptionFrame*>(w))
        text = frame->caption();
    return QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
        .arg(w->objectName(), text)
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

// Each container's controls: text inside the control, the control inside the container, and clear of its
// neighbours by a few pixels, so a check box's caption never runs into the next one's box.
void checkContainer(const QWidget* container, QStringList& faults)
{
    const QList<QWidget*> controls = controlsIn(container);
    const int gap = static_cast<int>(std::lround(2 * scale(container)));
    for (const QWidget* w : controls) {
        if (const int needed = textWidthNeeded(w); needed > w->width())
            faults << QStringLiteral("text of %1 needs %2 px").arg(nameOf(w)).arg(needed);
        if (const auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap())
            if (label->heightForWidth(label->width()) > label->height())
                faults << QStringLiteral("wrapped text of %1 needs %2 px high")
                              .arg(nameOf(w))
                              .arg(label->heightForWidth(label->width()));
        if (!container->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 leaves its container %2").arg(nameOf(w), nameOf(container));
        for (const QWidget* other : controls)
            if (other < w && w->geometry().adjusted(-gap, 0, gap, 0).intersects(other->geometry()))
                faults << QStringLiteral("%1 meets %2").arg(nameOf(w), nameOf(other));
        if (qobject_cast<const CaptionFrame*>(w))
            checkContainer(w, faults);
    }
}

}  // namespace

class OptionsLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void pagesFitTheirTexts_data();
    void pagesFitTheirTexts();
    void tabCaptionsFitTheirTabs();
    void samplesStandOut();
};

void OptionsLayoutTest::pagesFitTheirTexts_data()
{
    QTest::addColumn<int>("page");
    for (int i = 0; i < 8; ++i)
        QTest::newRow(kPages[i]) << i;
}

void OptionsLayoutTest::pagesFitTheirTexts()
{
    QFETCH(int, page);
#ifdef Q_OS_WIN
    // Windows' own platform shows these pages without overlap (seen under Wine); its offscreen platform finds
    // none of the dialog's fonts and measures the texts in a wider fallback.
    QSKIP("the offscreen platform under Windows measures texts in a fallback font");
#endif
    Dialog d;
    const OptionsControls& c = d.dialog->controls();
    c.tabs->setSelectedTab(page + 1);
    QWidget* shown = c.pages[static_cast<size_t>(page)];
    QVERIFY(shown->isVisible());
    QStringList faults;
    checkContainer(shown, faults);
    QVERIFY2(d.dialog->rect().contains(shown->geometry()), "the page leaves the dialog");
    if (page == 0) {
        const QList<QWidget*> buttons{c.ok, c.apply, c.cancel, c.help};
        for (const QWidget* button : buttons)
            if (textWidthNeeded(button) > button->width())
                faults << QStringLiteral("text of %1").arg(nameOf(button));
    }
    const QString shots = qEnvironmentVariable("ORVELLA_OPTIONS_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(d.dialog->grab().save(QDir(shots).filePath(QStringLiteral("options-%1.png").arg(kPages[page]))));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("at %1 dpi in %2:\n")
                                              .arg(d.dialog->screen()->logicalDotsPerInchY())
                                              .arg(QFontInfo(shown->findChild<QWidget*>()->font()).family()) +
                                          faults.join('\n')));
}

// Both the plain and the bold caption fit inside a tab with a little room at each end, and the tabs inside the
// strip.
void OptionsLayoutTest::tabCaptionsFitTheirTabs()
{
#ifdef Q_OS_WIN
    QSKIP("the offscreen platform under Windows measures texts in a fallback font");
#endif
    Dialog d;
    const TabStrip* tabs = d.dialog->controls().tabs;
    const int pad = static_cast<int>(std::lround(3 * scale(tabs)));
    QVERIFY(tabs->tabs() * tabs->tabsWidth() + 1 <= tabs->width());
    for (int i = 1; i <= tabs->tabs(); ++i)
        for (const QFont& font : {tabs->tabFont(), tabs->tabFontActive()}) {
            const QFontMetrics metrics(font, tabs);
            const int width = metrics.horizontalAdvance(tabs->caption(i));
            QVERIFY2(width + 2 * pad <= tabs->tabsWidth(), qPrintable(QStringLiteral("%1: %2 px in a tab of %3")
                                                                          .arg(tabs->caption(i))
                                                                          .arg(width)
                                                                          .arg(tabs->tabsWidth())));
            QVERIFY2(metrics.height() + 2 <= tabs->tabsHeight(), qPrintable(tabs->caption(i)));
        }
}

// The notifier's silver and white, shown on the Font page: each on a dark backdrop, not on the dialog's grey.
void OptionsLayoutTest::samplesStandOut()
{
    Dialog d;
    const OptionsControls& c = d.dialog->controls();
    c.tabs->setSelectedTab(5);
    for (QLabel* sample : {c.titleSample, c.artistSample}) {
        const QImage image = sample->grab().toImage();
        QCOMPARE(image.pixelColor(0, 0), QColor(0x30, 0x30, 0x30));
        int bright = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                bright += image.pixelColor(x, y).lightness() > 160 ? 1 : 0;
        QVERIFY2(bright > 10, qPrintable(sample->objectName()));
    }
}

ORVELLA_TEST(OptionsLayoutTest)
#include "OptionsLayoutTest.moc"
