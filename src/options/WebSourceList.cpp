/*
 * Keeps a checkable, reorderable list of cover sources whose ticked rows, read top to bottom, give
 * the stored order. setSources fills it and sources reads it back. Rows move by drag and drop or
 * through moveCurrent from the attached up and down buttons. updateButtons runs on every
 * current-row change and every model row move, so each button is enabled only while its move can
 * happen.
 */
#include "options/WebSourceList.h"

#include <QAbstractButton>

WebSourceList::WebSourceList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Drags move rows only within this list; rowsMoved then refreshes the buttons, since a drag
    // can change where the current row sits.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    connect(this, &QListWidget::currentRowChanged, this, &WebSourceList::updateButtons);
    connect(model(), &QAbstractItemModel::rowsMoved, this, &WebSourceList::updateButtons);
}

QString WebSourceList::caption(CoverSource source)
{
    // Captions for people; the others read as the setting spells them.
    if (source == CoverSource::ITunes)
        return QStringLiteral("iTunes");
    if (source == CoverSource::ItemSearch)
        return QStringLiteral("Item search");
    return CoverSourceSettings::name(source);
}

void WebSourceList::setSources(const QList<CoverSource>& order)
{
    clear();
    QList<CoverSource> shown;
    // Every source is offered, those the stored order leaves out unticked, so a person can tick them again.
    for (const CoverSource source : order + CoverSourceSettings::allSources()) {
        if (shown.contains(source))
            continue;
        shown.append(source);
        auto* item = new QListWidgetItem(caption(source), this);
        // sources() reads back this number, not the caption.
        item->setData(Qt::UserRole, static_cast<int>(source));
        item->setToolTip(CoverSourceSettings::name(source));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        item->setCheckState(order.contains(source) ? Qt::Checked : Qt::Unchecked);
    }
    // No row is current after filling, so updateButtons disables both buttons.
    setCurrentRow(-1);
    updateButtons();
}

QList<CoverSource> WebSourceList::sources() const
{
    QList<CoverSource> order;
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem* it = item(row);
        if (it->checkState() == Qt::Checked)
            order.append(static_cast<CoverSource>(it->data(Qt::UserRole).toInt()));
    }
    return order;
}

void WebSourceList::moveCurrent(int step)
{
    const int from = currentRow();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= count())
        return;
    // The item is taken out and put back at the target index; setCurrentRow then selects the moved
    // item again.
    insertItem(to, takeItem(from));
    setCurrentRow(to);
}

void WebSourceList::attachButtons(QAbstractButton* up, QAbstractButton* down)
{
    m_up = up;
    m_down = down;
    connect(up, &QAbstractButton::clicked, this, [this] { moveCurrent(-1); });
    connect(down, &QAbstractButton::clicked, this, [this] { moveCurrent(1); });
    updateButtons();
}

void WebSourceList::updateButtons()
{
    const int row = currentRow();
    if (m_up != nullptr)
        m_up->setEnabled(row > 0);
    if (m_down != nullptr)
        m_down->setEnabled(row >= 0 && row + 1 < count());
}
