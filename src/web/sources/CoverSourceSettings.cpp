/*
 * Reads the cover-source settings from the settings store: the order in which sources are asked
 * and each source's base URL. fromStore reads the stored order text, or the default order text
 * when nothing is stored, and parses it with parseOrder. parseOrder matches each comma-separated
 * name against name() for every entry of allSources(). Each URL comes through textOr, which falls
 * back to its default when the stored value is missing or empty.
 */
#include "web/sources/CoverSourceSettings.h"

#include "platform/ISettingsStore.h"
#include "settings/Schema.h"

namespace {

QString textOr(const ISettingsStore& store, const char* name, const char* fallback)
{
    // A missing value and an empty one are treated alike: both give the fallback.
    const QString text = store.getString(Schema::kSettingsKey, QString::fromLatin1(name)).value_or(QString());
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// The service URL as compared: case and a trailing slash make no other service.
QString hostOf(const QString& serviceUrl)
{
    // Trimming, lowering case and chopping every trailing slash make " X// " and "x" compare
    // equal.
    QString url = serviceUrl.trimmed().toLower();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

}  // namespace

const QList<CoverSource>& CoverSourceSettings::allSources()
{
    static const QList<CoverSource> all{CoverSource::MusicBrainz, CoverSource::Deezer, CoverSource::ITunes,
                                        CoverSource::ItemSearch};
    return all;
}

QString CoverSourceSettings::name(CoverSource source)
{
    switch (source) {
    case CoverSource::MusicBrainz:
        return QStringLiteral("MusicBrainz");
    case CoverSource::Deezer:
        return QStringLiteral("Deezer");
    case CoverSource::ITunes:
        return QStringLiteral("ITunes");
    case CoverSource::ItemSearch:
        return QStringLiteral("ItemSearch");
    }
    return {};
}

QList<CoverSource> CoverSourceSettings::parseOrder(const QString& text)
{
    QList<CoverSource> order;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString wanted = part.trimmed();
        // Scanning allSources inside the loop over parts keeps the user's order, not allSources'
        // order. The contains check drops a repeat, so "Deezer, Deezer,MusicBrainz" gives Deezer,
        // then MusicBrainz.
        for (const CoverSource source : allSources()) {
            if (wanted == name(source) && !order.contains(source))
                order.append(source);
        }
    }
    return order;
}

CoverSourceSettings CoverSourceSettings::fromStore(const ISettingsStore& store)
{
    CoverSourceSettings settings;
    const QString order = store.getString(Schema::kSettingsKey, QString::fromLatin1(kOrderName)).value_or(QString());
    settings.order = parseOrder(order.isEmpty() ? QString::fromLatin1(kDefaultOrder) : order);
    // ItemSearch is appended only when no order was stored and the service URL differs from its
    // default after hostOf's normalisation. A stored order is kept as written, even one that
    // parses to no source at all.
    if (order.isEmpty() &&
        hostOf(Schema::text(store, Schema::ServiceUrl)) != hostOf(Schema::defaultText(Schema::ServiceUrl, QString())))
        settings.order.append(CoverSource::ItemSearch);
    settings.musicBrainzUrl = textOr(store, kMusicBrainzUrlName, kDefaultMusicBrainzUrl);
    settings.coverArtUrl = textOr(store, kCoverArtUrlName, kDefaultCoverArtUrl);
    settings.deezerUrl = textOr(store, kDeezerUrlName, kDefaultDeezerUrl);
    settings.iTunesUrl = textOr(store, kITunesUrlName, kDefaultITunesUrl);
    return settings;
}
