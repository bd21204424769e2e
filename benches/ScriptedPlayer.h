#pragma once

// A scripted MPRIS player for the benchmarks and probes: it answers Get and GetAll from a table the caller
// changes, and tells of changes as a player does.
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace ScriptedPlayer {

inline const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");

// On a connection of its own, moved to a thread of its own, it answers while its caller blocks on the link's
// calls; on the shared session connection its caller must let events run.
class Player final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        const bool properties = message.interface() == kPropertiesInterface;
        QMutexLocker lock(&mutex);
        if (playingSince.isValid())
            table.insert(kPlayerInterface + QStringLiteral(".Position"), qlonglong(playingSince.nsecsElapsed() / 1000));
        if (properties && message.member() == QLatin1String("Get") && arguments.size() == 2) {
            const QString key = arguments[0].toString() + QLatin1Char('.') + arguments[1].toString();
            if (!table.contains(key)) {
                connection.send(message.createErrorReply(QDBusError::UnknownProperty, key));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(table.value(key)))));
            return true;
        }
        if (properties && message.member() == QLatin1String("GetAll") && arguments.size() == 1) {
            const QString prefix = arguments[0].toString() + QLatin1Char('.');
            QVariantMap all;
            for (auto it = table.cbegin(); it != table.cend(); ++it) {
                if (it.key().startsWith(prefix))
                    all.insert(it.key().mid(prefix.size()), it.value());
            }
            connection.send(message.createReply(QVariant::fromValue(all)));
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    void set(const QString& name, const QVariant& value)
    {
        QMutexLocker lock(&mutex);
        table.insert(kPlayerInterface + QLatin1Char('.') + name, value);
    }

    QMutex mutex;
    QVariantMap table;
    QElapsedTimer playingSince;  // when started, the position moves on as a playing song's does
};

// Sends PropertiesChanged of the player interface with the changed values.
inline void announce(const QDBusConnection& connection, const QVariantMap& changed)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kPlayerPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection(connection).send(signal);
}

}  // namespace ScriptedPlayer
