#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct Platform;

// The cover of a song in its own folder: "folder.jpg" or the user's own name ("Pattern"), or the folder's
// first picture ("Any"); the no-cover picture when the folder has none. It only chooses; the cover
// resolver's steps read and decode what it chose.
class LocalCoverSearch {
public:
    struct Rules {
        QString scan;      // "Pattern", or anything else for any picture
        QString altCover;  // the user's own cover file name, tried after "folder.jpg"
        QString noCover;   // the no-cover picture's path
        bool keepRatio = false;
    };
    struct Choice {
        QString path;  // the picture to show; empty: nothing new is shown and the previous picture stays
        bool keepRatio = false;
        bool found = false;  // a picture of the song's folder, not the no-cover picture
    };

    // playerRuns: whether the player runs now; nothing counts as existing without it.
    LocalCoverSearch(const Platform& platform, std::function<bool()> playerRuns);

    void setRules(Rules rules) { m_rules = std::move(rules); }
    const Rules& rules() const { return m_rules; }

    // The folder's first picture whatever the scan, else the no-cover picture: the web search's way back.
    Choice firstPicture(const QString& songPath) const;
    // The no-cover picture, always stretched to the whole area.
    Choice noCover() const;
    // The pictures the scan would show for the song, best first: "folder.jpg" and the user's name
    // ("Pattern"), or every picture of the folder by name ("Any"); the next one is tried when one does not
    // decode. Raises what reading a named folder raises (one that is missing: 76). Safe on a worker thread
    // when playerRuns is.
    QStringList candidates(const QString& songPath) const;

    // True exactly when the player runs, the path is not empty and names an existing file or folder.
    bool fileExists(const QString& path) const;

private:
    Choice pictureChoice(const QString& path) const;

    const Platform& m_platform;
    std::function<bool()> m_playerRuns;
    Rules m_rules;
};
