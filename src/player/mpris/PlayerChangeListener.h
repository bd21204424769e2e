#pragma once

#include "player/ChangeFold.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusMessage;

// Hears on the bus what may change the followed MPRIS player's state, or the choice of the player to follow:
// the followed player's PropertiesChanged and Seeked signals, the other players' PropertiesChanged, and MPRIS
// players coming and going. Each is told at once through the callbacks, so that the link forgets what it knows;
// another player's signal reaches the change handler only when the link says that it matters. The change
// handler runs as soon as the event loop is free after the first signal, so a new song is read at once; what
// follows within kFoldMs is folded into one more run at the end of that time, since players send one change as
// several signals (Metadata without art and again with it, Chromium one per field) and some send hundreds a
// second.
class PlayerChangeListener final : public QObject {
    Q_OBJECT

public:
    struct Callbacks {
        // Of the followed player: the interface and the properties the signal names (changed or invalidated).
        std::function<void(const QString& interface, const QStringList& names)> propertiesChanged;
        std::function<void(const QString& busName, const QString& owner)> playerMoved;  // owner empty: gone
        // Of another player's player interface: its unique name, the values it changed and the names it
        // invalidated. True when the change handler is to be told.
        std::function<bool(const QString& owner, const QVariantMap& changed, const QStringList& invalidated)>
            otherChanged;
    };
    PlayerChangeListener(QDBusConnection bus, Callbacks callbacks);
    ~PlayerChangeListener() override;

    // The unique bus name of the followed player, the only sender whose properties count; empty for none.
    void follow(const QString& owner);
    void setChangeHandler(std::function<void()> handler);
    // Whether the bus tells of MPRIS players coming and going.
    bool hearsPlayers() const { return m_hearsPlayers; }
    // Tells the change handler at once, or at the end of the fold when it was told a moment ago.
    void changed();
    // Tests set a fold of their own.
    void setFoldMs(int ms) { m_fold.setFoldMs(ms); }

    static constexpr int kFoldMs = 30;

private slots:
    void onPropertiesChanged(const QDBusMessage& message);
    void onSeeked(const QDBusMessage& message);
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    QDBusConnection m_bus;
    Callbacks m_callbacks;
    QString m_followed;
    std::function<void()> m_handler;
    ChangeFold m_fold;
    bool m_hearsPlayers = false;
};
