#include "options/QtChoosers.h"

#include "options/BgrColor.h"
#include "options/FileFilter.h"
#include "platform/WindowPlacement.h"

#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPointer>

#include <algorithm>

namespace {

// Moves the chooser beside the pointer as it is shown, when its size is known.
class PlaceOnShow final : public QObject {
public:
    PlaceOnShow(const ChooserPlacement& placement, QWidget* owner)
        : m_placement(placement)
        , m_owner(owner)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* chooser = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && chooser != nullptr && chooser->isWindow()) {
            const QRect owner = m_owner ? m_owner->frameGeometry() : QRect();
            const QRect area = WindowPlacement::workArea(m_owner ? m_owner.data() : chooser);
            if (const std::optional<QPoint> at =
                    m_placement.place(area, chooser->frameGeometry().size(), QCursor::pos(), owner))
                chooser->move(*at);
        }
        return false;
    }

private:
    ChooserPlacement m_placement;
    QPointer<QWidget> m_owner;
};

// A chooser on the heap: its owner may be unloaded while it is open, which deletes the chooser with it.
template <class Dialog> class Chooser {
public:
    explicit Chooser(Dialog* dialog)
        : m_dialog(dialog)
    {
        m_dialog->setOption(Dialog::DontUseNativeDialog);
    }
    ~Chooser() { delete m_dialog.data(); }
    Chooser(const Chooser&) = delete;
    Chooser& operator=(const Chooser&) = delete;

    Dialog* operator->() const { return m_dialog.data(); }
    // True when the user confirmed and the chooser is still there to be read.
    bool run(const ChooserPlacement& placement, QWidget* owner)
    {
        PlaceOnShow placer(placement, owner);
        m_dialog->installEventFilter(&placer);
        const int result = m_dialog->exec();
        return m_dialog && result == QDialog::Accepted;
    }

private:
    QPointer<Dialog> m_dialog;
};

QString namePart(const QString& path)
{
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

}  // namespace

QString QtChoosers::openFile(QWidget* owner, const OpenFileRequest& request)
{
    Chooser chooser(new QFileDialog(owner, request.title,
                                    request.initialFolder.isEmpty() ? QDir::currentPath() : request.initialFolder));
    chooser->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    chooser->setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = FileFilter::toQt(request.filter);
    if (!filters.isEmpty()) {
        chooser->setNameFilters(filters);
        chooser->selectNameFilter(filters.value(request.filterIndex - 1, filters.constFirst()));
    }
    if (!request.initialFile.isEmpty())
        chooser->selectFile(namePart(request.initialFile));
    if (!chooser.run(m_placement, owner) || chooser->selectedFiles().isEmpty())
        return request.initialFile;
    QString chosen = chooser->selectedFiles().constFirst();
    // Qt's own default suffix would also go onto existing programs, which have no extension on Linux.
    const QFileInfo info(chosen);
    QString extension = request.defaultExtension;
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    if (!extension.isEmpty() && !info.exists() && !info.fileName().contains(QLatin1Char('.')))
        chosen += QLatin1Char('.') + extension;
    return chosen;
}

qint64 QtChoosers::chooseColor(QWidget* owner, qint64 initial, std::array<qint64, 16>& customColors, int mode)
{
    Q_UNUSED(mode);  // Qt's chooser always shows its custom colours.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, BgrColor::toColor(customColors[static_cast<size_t>(i)]));
    Chooser chooser(new QColorDialog(BgrColor::toColor(initial), owner));
    const bool accepted = chooser.run(m_placement, owner);
    for (int i = 0; i < 16; ++i)
        customColors[static_cast<size_t>(i)] = BgrColor::fromColor(QColorDialog::customColor(i));
    return accepted ? BgrColor::fromColor(chooser->selectedColor()) : kCancelled;
}

bool QtChoosers::chooseFont(QWidget* owner, ChooserFont& font, qint64& color, int flags)
{
    Q_UNUSED(flags);  // No effects part is asked for, so the colour comes back as it went in.
    Q_UNUSED(color);
    // The desktop's font matching stands in for a face it does not have.
    QFont initial(font.face);
    initial.setPointSizeF(ChooserFont::wholePoints(font.size));
    initial.setBold(font.bold);
    initial.setItalic(font.italic);
    initial.setUnderline(font.underline);
    initial.setStrikeOut(font.strikeOut);
    Chooser chooser(new QFontDialog(initial, owner));
    if (!chooser.run(m_placement, owner))
        return false;
    const QFont chosen = chooser->selectedFont();
    font.face = chosen.family();
    font.size = ChooserFont::wholePoints(chosen.pointSizeF());
    font.bold = chosen.weight() >= QFont::Bold;
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    return true;
}
