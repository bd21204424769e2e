/*
 * Turns what the D-Bus library hands over into plain Qt values, and tells a timed-out call by its
 * error name. unwrap peels one QDBusVariant layer; plainValue and mapOf build on it for Metadata,
 * turning object paths into text and string arrays into a QStringList, while propertiesOf only
 * unwraps the top level of a GetAll answer. Each function checks the D-Bus signature before it
 * casts, so a value of another shape comes back as nothing instead of a wrong cast.
 */
#include "player/mpris/MprisValues.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace MprisValues {

QVariant unwrap(const QVariant& value)
{
    // Only one layer is removed: a variant that holds another variant comes back as the inner
    // QDBusVariant.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

QVariant plainValue(const QVariant& wrapped)
{
    const QVariant value = unwrap(wrapped);
    // Object paths become their text, so readers can compare and split them like any string.
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    // Arrays stay marshalled until cast; only "as" is cast here, so an "ai" or a nested "a{sv}"
    // entry becomes an invalid value, which readers take as missing.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(argument);
        return {};
    }
    return value;
}

std::optional<QVariantMap> mapOf(const QVariant& wrapped)
{
    const QVariant value = unwrap(wrapped);
    QVariantMap raw;
    // A map from the bus arrives marshalled; one already converted arrives as a QVariantMap and is
    // taken as it is.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("a{sv}"))
            return std::nullopt;
        raw = qdbus_cast<QVariantMap>(argument);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        raw = value.toMap();
    } else {
        return std::nullopt;
    }
    QVariantMap plain;
    // Each value goes through plainValue, so a nested map inside Metadata is dropped as invalid.
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        plain.insert(it.key(), plainValue(it.value()));
    return plain;
}

std::optional<QVariantMap> propertiesOf(const QVariant& answer)
{
    // Unlike mapOf, only the marshalled form is accepted.
    if (answer.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto argument = answer.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return std::nullopt;
    QVariantMap properties = qdbus_cast<QVariantMap>(argument);
    // Values are only unwrapped, not made plain: a nested map or array is left for mapOf or
    // objectPaths to read.
    for (auto it = properties.begin(); it != properties.end(); ++it)
        it.value() = unwrap(it.value());
    return properties;
}

std::optional<QStringList> objectPaths(const QVariant& value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("ao"))
        return std::nullopt;
    QStringList paths;
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(argument))
        paths.append(path.path());
    return paths;
}

bool isTimeout(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    // Any other error, such as a player that has gone, is no timeout and so does not mark the
    // player as hanging.
    return name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
           name == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

}  // namespace MprisValues
