#pragma once

#include <QString>
#include <QVariant>

// The classic player's command numbers as MPRIS calls: which method of which interface a command calls, or
// which property of the player it changes and how. Pure: the link sends what this answers.
namespace MprisCommands {

inline const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

inline constexpr qlonglong kSeekStepUs = 5'000'000;

struct Action {
    enum class Kind {
        None,    // a command the player does not know: taken, without effect
        Call,    // call `method` of `interface`, with `argument` when it is valid
        Adjust,  // read `property` of the player interface and set it to what adjusted() makes of it
    };
    Kind kind = Kind::None;
    QString interface;
    QString method;
    QVariant argument;
    QString property;
};

Action forCommand(int id);

// The new value of the property an Adjust action of `id` changes, from its current value; invalid when it is
// to stay as it is.
QVariant adjusted(int id, const QVariant& current);

}  // namespace MprisCommands
