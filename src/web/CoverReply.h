#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QDomDocument;

// What the web service's ItemSearch reply says about covers: the image URLs of each item found.
// Pure: works on a parsed document (or on the reply's bytes), no network and no widgets.
class CoverReply {
public:
    // The namespace the reply's elements must be in (the prefix x of the queries).
    static const QString kNamespace;

    // One item: its pictures, and the artist and title (the album) its attributes name.
    struct Images {
        QString large;
        QString medium;
        QString small;
        QString artist;  // x:ItemAttributes/x:Artist, else x:Creator
        QString title;   // x:ItemAttributes/x:Title
    };

    // Walks a parsed reply (namespace processing on). Any shape but the normal one gives an empty reply.
    static CoverReply walk(const QDomDocument& document);
    // Parses the reply's bytes first; text that is not well-formed XML gives an empty reply.
    static CoverReply fromXml(const QByteArray& xml);

    // The reply was valid and counted at least one result.
    bool hasResults() const { return m_hasResults; }
    // The reply had the normal shape and was valid, whether it found something or not: an answer from the
    // service, as an error page or a reply of another shape is not.
    bool answered() const { return m_answered; }
    const QList<Images>& items() const { return m_items; }
    // The first item's large URL, else its medium, else its small one; empty when it has none.
    QString firstImageUrl() const;

private:
    bool m_hasResults = false;
    bool m_answered = false;
    QList<Images> m_items;
};
