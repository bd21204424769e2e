#pragma once

#include <QList>
#include <QString>

class ISettingsStore;

// The web sources a cover search may ask, as named in the WebSources setting.
enum class CoverSource {
    MusicBrainz,  // release-group search, then the Cover Art Archive's front image
    Deezer,       // album search, cover_xl
    ITunes,       // album search, artwork rewritten to 1200 px
    ItemSearch,   // the classic XML service at ServiceUrl, run by the caller in its place in the order
};

// The sources' order and base URLs, read from the Settings key.
struct CoverSourceSettings {
    static inline const char* const kOrderName = "WebSources";
    static inline const char* const kMusicBrainzUrlName = "MusicBrainzUrl";
    static inline const char* const kCoverArtUrlName = "CoverArtUrl";
    static inline const char* const kDeezerUrlName = "DeezerUrl";
    static inline const char* const kITunesUrlName = "ITunesUrl";

    // The classic service's own host answers no more: it joins the default order only when ServiceUrl points
    // elsewhere (see fromStore).
    static inline const char* const kDefaultOrder = "MusicBrainz,Deezer";
    static inline const char* const kDefaultMusicBrainzUrl = "https://musicbrainz.org";
    static inline const char* const kDefaultCoverArtUrl = "https://coverartarchive.org";
    static inline const char* const kDefaultDeezerUrl = "https://api.deezer.com";
    static inline const char* const kDefaultITunesUrl = "https://itunes.apple.com";

    QList<CoverSource> order = parseOrder(QString::fromLatin1(kDefaultOrder));
    QString musicBrainzUrl = QString::fromLatin1(kDefaultMusicBrainzUrl);
    QString coverArtUrl = QString::fromLatin1(kDefaultCoverArtUrl);
    QString deezerUrl = QString::fromLatin1(kDefaultDeezerUrl);
    QString iTunesUrl = QString::fromLatin1(kDefaultITunesUrl);

    // Every source there is, in the order they are offered.
    static const QList<CoverSource>& allSources();
    // The name as the setting spells it: "MusicBrainz", "Deezer", "ITunes", "ItemSearch".
    static QString name(CoverSource source);
    // Comma-separated names in order, spaces around them ignored. Names are matched with their case as
    // written above; an unknown name is skipped, and so is a name given a second time. Empty text: no source.
    static QList<CoverSource> parseOrder(const QString& text);
    // The values under the Settings key; a missing or empty value gives its default, like the other texts. With
    // no order of the user's, the classic service follows the default order when ServiceUrl is set to a host
    // other than its default one; an order the user wrote is taken as it stands.
    static CoverSourceSettings fromStore(const ISettingsStore& store);
};
