#pragma once

#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Plain Qt values out of what the D-Bus library hands over: variants, object paths and arrays arrive in D-Bus
// wrappers (QDBusVariant, QDBusObjectPath, QDBusArgument), and a timed-out call as one of three error names.
// Pure: no bus is asked.
namespace MprisValues {

// The value inside a QDBusVariant; any other value as it is.
QVariant unwrap(const QVariant& value);
// A Metadata map's value as a plain Qt type: object paths as their text, string arrays as a QStringList;
// arrays of other types as an invalid value.
QVariant plainValue(const QVariant& wrapped);
// A Metadata map (a{sv}) with plain values; nothing when the value is no such map.
std::optional<QVariantMap> mapOf(const QVariant& wrapped);
// The properties of a GetAll answer (a{sv} in a QDBusArgument), each unwrapped; nothing for any other value.
std::optional<QVariantMap> propertiesOf(const QVariant& answer);
// The object paths of a track list (ao); nothing for any other value.
std::optional<QStringList> objectPaths(const QVariant& value);

// The call waited out its timeout (the player hangs), as the bus library and the bus daemon say it.
bool isTimeout(const QDBusMessage& reply);

}  // namespace MprisValues
