/*
 * Subscribes to three bus signals in the constructor and drops them in the destructor, then sorts
 * each signal by its sender against m_followed, the unique name that follow sets. The followed
 * player's PropertiesChanged goes to propertiesChanged and always runs changed(); another player's
 * goes to otherChanged, whose answer decides; MPRIS names changing hands go to playerMoved.
 * changed() hands off to the ChangeFold, whose callback runs whatever handler setChangeHandler set
 * last. Seeked only reports the Position name and never runs the handler.
 */
#include "player/mpris/PlayerChangeListener.h"

#include "player/mpris/MprisCommands.h"
#include "player/mpris/MprisRules.h"
#include "player/mpris/MprisValues.h"

#include <QDBusMessage>

#include <utility>

namespace {

using MprisRules::kObjectPath;
using MprisRules::kPropertiesInterface;
const QString kPropertiesChanged = QStringLiteral("PropertiesChanged");
using MprisCommands::kPlayerInterface;
const QString kSeeked = QStringLiteral("Seeked");
using MprisRules::kBusPath;
using MprisRules::kBusService;
const QString kNameOwnerChanged = QStringLiteral("NameOwnerChanged");

}  // namespace

PlayerChangeListener::PlayerChangeListener(QDBusConnection bus, Callbacks callbacks)
    : m_bus(std::move(bus))
    , m_callbacks(std::move(callbacks))
    // A copy: the handler may set another one while it runs.
    , m_fold(kFoldMs, [this] {
        // An unset handler is skipped, so signals before setChangeHandler fold to nothing.
        if (const auto handler = m_handler)
            handler();
    })
{
    // Any sender: the bus cannot match a name that changes hands, so the sender is checked on arrival.
    // Without these the link is still polled; nothing fails.
    m_bus.connect(QString(), kObjectPath, kPropertiesInterface, kPropertiesChanged, this,
                  SLOT(onPropertiesChanged(QDBusMessage)));
    m_bus.connect(QString(), kObjectPath, kPlayerInterface, kSeeked, this, SLOT(onSeeked(QDBusMessage)));
    // Only this subscription's result is kept, for hearsPlayers.
    m_hearsPlayers = m_bus.connect(kBusService, kBusPath, kBusService, kNameOwnerChanged, this,
                                   SLOT(onNameOwnerChanged(QString, QString, QString)));
}

PlayerChangeListener::~PlayerChangeListener()
{
    // The same arguments as at connect, so each subscription is matched and removed before the
    // object goes.
    m_bus.disconnect(QString(), kObjectPath, kPropertiesInterface, kPropertiesChanged, this,
                     SLOT(onPropertiesChanged(QDBusMessage)));
    m_bus.disconnect(QString(), kObjectPath, kPlayerInterface, kSeeked, this, SLOT(onSeeked(QDBusMessage)));
    m_bus.disconnect(kBusService, kBusPath, kBusService, kNameOwnerChanged, this,
                     SLOT(onNameOwnerChanged(QString, QString, QString)));
}

void PlayerChangeListener::follow(const QString& owner)
{
    m_followed = owner;
}

void PlayerChangeListener::setChangeHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

void PlayerChangeListener::changed()
{
    m_fold.changed();
}

void PlayerChangeListener::onPropertiesChanged(const QDBusMessage& message)
{
    const QString sender = message.service();
    // An empty m_followed matches no sender, so before follow, or after follow with an empty name,
    // every sender counts as another player.
    const bool followed = !m_followed.isEmpty() && sender == m_followed;
    const QList<QVariant> arguments = message.arguments();
    const QString interface = arguments.isEmpty() ? QString() : arguments.constFirst().toString();
    // Another player's signals are many (every player's, whatever changed): what is not of its player
    // interface is left at once.
    if (!followed && (sender.isEmpty() || interface != kPlayerInterface || !m_callbacks.otherChanged))
        return;
    QVariantMap changedValues;
    if (arguments.size() > 1) {
        // A malformed map of changed values leaves changedValues empty; the invalidated names
        // still go on.
        if (auto values = MprisValues::propertiesOf(arguments.at(1)))
            changedValues = std::move(*values);
    }
    const QStringList invalidated = arguments.size() > 2 ? arguments.at(2).toStringList() : QStringList();
    // otherChanged decides whether the handler runs; a false answer keeps a stream of another
    // player's signals from restarting the fold.
    if (!followed) {
        if (m_callbacks.otherChanged(sender, changedValues, invalidated))
            changed();
        return;
    }
    // One list of changed and invalidated names tells what to forget; the followed player's
    // signals of any interface reach this, not only those of the player interface.
    if (m_callbacks.propertiesChanged)
        m_callbacks.propertiesChanged(interface, changedValues.keys() + invalidated);
    changed();
}

void PlayerChangeListener::onSeeked(const QDBusMessage& message)
{
    // Only the position moved: nothing the change handler reads.
    if (!m_followed.isEmpty() && message.service() == m_followed && m_callbacks.propertiesChanged)
        m_callbacks.propertiesChanged(kPlayerInterface, {QStringLiteral("Position")});
}

void PlayerChangeListener::onNameOwnerChanged(const QString& name, const QString&, const QString& newOwner)
{
    // Names outside MPRIS, such as every client's connection coming and going, are dropped here.
    if (!name.startsWith(QLatin1String(MprisRules::kServicePrefix)))
        return;
    if (m_callbacks.playerMoved)
        m_callbacks.playerMoved(name, newOwner);
    // A player arriving or leaving can change the choice, so the handler runs even without a
    // playerMoved callback.
    changed();
}
