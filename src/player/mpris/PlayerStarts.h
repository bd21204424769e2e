#pragma once

#include <QHash>
#include <QString>

#include <optional>

// What the link knows of whether each player plays, by its unique name, so that a player that starts playing
// is told from one that was playing all along: a player that says again that it plays is no news, one that
// goes from not playing (or from unknown) to playing has started. The word comes from the players' signals
// and from the choice's own looks; a player that arrives, or names its status without a value, may have
// started: the choice looks at it. The marks of news last until the next choice. Pure.
class PlayerStarts {
public:
    // Another player's signal named its PlaybackStatus: its value, or nothing when it was only invalidated. True
    // when the player started playing, or may have: the choice should look at once.
    bool heard(const QString& owner, const std::optional<QString>& status);
    // A player came onto the bus; an empty owner is none.
    void arrived(const QString& owner);
    void gone(const QString& owner);

    // For the choice: whether the player started, or may have, since the last choice.
    bool mayHaveStarted(const QString& owner) const;
    // Whether it plays, as far as its news tells without asking: only a start heard with its value.
    std::optional<bool> playingByNews(const QString& owner) const;
    // A look at the player (a status asked, the followed player's read) found it playing or not; true when
    // that is a start.
    bool looked(const QString& owner, bool playing);
    // A choice was made: the news has served.
    void chose();

private:
    struct Known {
        std::optional<bool> playing;  // as last heard or seen
        bool started = false;         // a signal said it plays, and it did not before
        bool toLook = false;          // it may have started; a look tells
    };
    QHash<QString, Known> m_known;
};
