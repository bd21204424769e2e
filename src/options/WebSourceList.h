#pragma once

#include "web/sources/CoverSourceSettings.h"

#include <QListWidget>

class QAbstractButton;

// The web cover sources as a list with a box each: ticked sources are asked, from the top down.
class WebSourceList : public QListWidget {
    Q_OBJECT
public:
    explicit WebSourceList(QWidget* parent = nullptr);

    // The name a person reads: "MusicBrainz", "Deezer", "iTunes", "Item search".
    static QString caption(CoverSource source);

    // Every source once: the given ones first, ticked and in their order, then the others unticked.
    void setSources(const QList<CoverSource>& order);
    // The ticked sources, from the top down.
    QList<CoverSource> sources() const;
    // Moves the selected source one place up (step -1) or down (+1); at either end nothing moves.
    void moveCurrent(int step);
    // Buttons that move the selected source; each is enabled only while its move is possible.
    void attachButtons(QAbstractButton* up, QAbstractButton* down);

private:
    void updateButtons();

    QAbstractButton* m_up = nullptr;
    QAbstractButton* m_down = nullptr;
};
