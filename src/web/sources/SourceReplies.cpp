/*
 * Parses the JSON search replies of MusicBrainz, the Cover Art Archive, Deezer and iTunes into
 * SourceReply values. Each public parser first calls parseObject, which checks the size and the
 * JSON and hands back the top object. The parser then checks for the expected array, maps its
 * entries to CoverCandidate and stops at kMaxCandidates. Image URLs pass through fetchableUrl, so
 * an entry whose URL DownloadPolicy refuses gets an empty image; it is skipped wherever an image
 * is required.
 */
#include "web/sources/SourceReplies.h"

#include "web/DownloadPolicy.h"
#include "web/sources/AlbumMatch.h"
#include "web/sources/SourceRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace SourceReplies {

namespace {

using Status = SourceReply::Status;

SourceReply failed(Status status, const QString& message = {})
{
    SourceReply reply;
    reply.status = status;
    reply.message = message;
    return reply;
}

// The document's top object, or the reason there is none.
SourceReply parseObject(const QByteArray& json, QJsonObject& object)
{
    // The size limit is checked before parsing, so an oversized body never reaches the JSON
    // parser.
    if (json.size() > kMaxReplyBytes)
        return failed(Status::TooLarge);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return failed(Status::Malformed, error.errorString());
    if (!document.isObject())
        return failed(Status::OtherShape);
    // On success the object comes back through the out parameter. The returned reply, with status
    // Ok and no candidates, becomes the caller's reply, to which candidates are appended.
    object = document.object();
    SourceReply reply;
    reply.status = Status::Ok;
    return reply;
}

QUrl fetchableUrl(const QJsonValue& value)
{
    // StrictMode makes an ill-formed URL invalid instead of repairing it. A non-string value gives
    // empty text, and so an empty URL.
    const QUrl url(value.toString(), QUrl::StrictMode);
    return DownloadPolicy::isFetchable(url) ? url : QUrl();
}

QString creditOf(const QJsonArray& credits)
{
    QString credit;
    for (const QJsonValue& part : credits) {
        const QJsonObject object = part.toObject();
        const QString name = object.value(QLatin1String("name")).toString();
        // Each credit part uses its own name when set, else the nested artist's name. For example,
        // parts {name "A", joinphrase " & "} and {artist.name "B"} give "A & B".
        credit += name.isEmpty()
                      ? object.value(QLatin1String("artist")).toObject().value(QLatin1String("name")).toString()
                      : name;
        credit += object.value(QLatin1String("joinphrase")).toString();
    }
    return credit.trimmed();
}

}  // namespace

SourceReply musicBrainz(const QByteArray& json)
{
    QJsonObject root;
    SourceReply reply = parseObject(json, root);
    if (!reply.ok())
        return reply;
    const QJsonValue groups = root.value(QLatin1String("release-groups"));
    // Without a release-groups array, a string error field marks the service's error body;
    // anything else is an unknown shape.
    if (!groups.isArray()) {
        const QJsonValue error = root.value(QLatin1String("error"));
        return error.isString() ? failed(Status::ServiceError, error.toString()) : failed(Status::OtherShape);
    }
    for (const QJsonValue& entry : groups.toArray()) {
        if (reply.candidates.size() >= kMaxCandidates)
            break;
        const QJsonObject group = entry.toObject();
        CoverCandidate candidate;
        candidate.releaseGroupId = group.value(QLatin1String("id")).toString();
        candidate.album = group.value(QLatin1String("title")).toString();
        // Entries without a well-formed MBID or a title are skipped and do not count toward
        // kMaxCandidates.
        if (!SourceRequests::isMbid(candidate.releaseGroupId) || candidate.album.isEmpty())
            continue;
        candidate.artist = creditOf(group.value(QLatin1String("artist-credit")).toArray());
        // A missing or non-number score makes toInt return -1, which means no score.
        candidate.score = group.value(QLatin1String("score")).toInt(-1);
        candidate.compilation =
            group.value(QLatin1String("secondary-types")).toArray().contains(QJsonValue(QStringLiteral("Compilation")));
        reply.candidates.append(candidate);
    }
    return reply;
}

SourceReply coverArtListing(const QByteArray& json)
{
    QJsonObject root;
    SourceReply reply = parseObject(json, root);
    if (!reply.ok())
        return reply;
    const QJsonValue images = root.value(QLatin1String("images"));
    if (!images.isArray())
        return failed(Status::OtherShape);
    for (const QJsonValue& entry : images.toArray()) {
        const QJsonObject image = entry.toObject();
        // An image counts as front if its front flag is true or its types list contains "Front".
        const bool front = image.value(QLatin1String("front")).toBool() ||
                           image.value(QLatin1String("types")).toArray().contains(QJsonValue(QStringLiteral("Front")));
        if (!front)
            continue;
        const QJsonObject thumbnails = image.value(QLatin1String("thumbnails")).toObject();
        // Tries the 1200 px thumbnail, then "large", then the full image. The first fetchable URL
        // is returned as the only candidate, so any later front image is ignored.
        for (const QJsonValue& url : {thumbnails.value(QLatin1String("1200")), thumbnails.value(QLatin1String("large")),
                                      image.value(QLatin1String("image"))}) {
            CoverCandidate candidate;
            candidate.image = fetchableUrl(url);
            if (!candidate.image.isEmpty()) {
                reply.candidates.append(candidate);
                return reply;
            }
        }
    }
    // No front image with a fetchable URL still gives Ok, with no candidates.
    return reply;
}

SourceReply deezer(const QByteArray& json)
{
    QJsonObject root;
    SourceReply reply = parseObject(json, root);
    if (!reply.ok())
        return reply;
    const QJsonValue error = root.value(QLatin1String("error"));
    if (error.isObject()) {
        const QJsonObject body = error.toObject();
        const QString message = body.value(QLatin1String("message")).toString();
        // An error object can arrive in a reply that downloaded fine. Code 4 becomes Quota, so the
        // caller can back off; any other code becomes a service error.
        return failed(body.value(QLatin1String("code")).toInt() == 4 ? Status::Quota : Status::ServiceError, message);
    }
    const QJsonValue data = root.value(QLatin1String("data"));
    if (!data.isArray())
        return failed(Status::OtherShape);
    for (const QJsonValue& entry : data.toArray()) {
        if (reply.candidates.size() >= kMaxCandidates)
            break;
        const QJsonObject album = entry.toObject();
        const QJsonValue type = album.value(QLatin1String("type"));
        // A missing type field is accepted; only a type that is present and is not "album" is
        // skipped.
        if (!type.isUndefined() && type.toString() != QLatin1String("album"))
            continue;
        CoverCandidate candidate;
        candidate.album = album.value(QLatin1String("title")).toString();
        candidate.artist = album.value(QLatin1String("artist")).toObject().value(QLatin1String("name")).toString();
        candidate.image = fetchableUrl(album.value(QLatin1String("cover_xl")));
        candidate.compilation = album.value(QLatin1String("record_type")).toString() == QLatin1String("compile");
        if (candidate.album.isEmpty() || candidate.image.isEmpty())
            continue;
        reply.candidates.append(candidate);
    }
    return reply;
}

QUrl iTunesArtwork(const QString& artworkUrl100)
{
    // Matches a trailing size part such as /100x100bb.jpg or /60x60.png and replaces it with
    // /1200x1200bb.jpg. A URL without that ending is left unchanged.
    static const QRegularExpression size(QStringLiteral(R"(/\d+x\d+(bb)?\.(jpg|png)$)"));
    QString url = artworkUrl100;
    url.replace(size, QStringLiteral("/1200x1200bb.jpg"));
    return fetchableUrl(url);
}

SourceReply iTunes(const QByteArray& json)
{
    QJsonObject root;
    SourceReply reply = parseObject(json, root);
    if (!reply.ok())
        return reply;
    const QJsonValue results = root.value(QLatin1String("results"));
    if (!results.isArray())
        return failed(Status::OtherShape);
    for (const QJsonValue& entry : results.toArray()) {
        if (reply.candidates.size() >= kMaxCandidates)
            break;
        const QJsonObject record = entry.toObject();
        const QJsonValue wrapper = record.value(QLatin1String("wrapperType"));
        // A record without wrapperType is kept; one whose wrapperType is anything other than
        // "collection" is skipped.
        if (!wrapper.isUndefined() && wrapper.toString() != QLatin1String("collection"))
            continue;
        CoverCandidate candidate;
        candidate.album = record.value(QLatin1String("collectionName")).toString();
        candidate.artist = record.value(QLatin1String("artistName")).toString();
        candidate.image = iTunesArtwork(record.value(QLatin1String("artworkUrl100")).toString());
        // The reply carries no compilation flag, so it is inferred from the artist name through
        // AlbumMatch.
        candidate.compilation = AlbumMatch::isVariousArtists(candidate.artist);
        if (candidate.album.isEmpty() || candidate.image.isEmpty())
            continue;
        reply.candidates.append(candidate);
    }
    return reply;
}

}  // namespace SourceReplies
