/*
 * Turns a source's download result into its meaning. parse hands a reply body to the matching
 * SourceReplies parser. asksToBackOff decides whether an answer puts the source on back-off.
 * problemOf and statusText give short texts for the log.
 */
#include "web/sources/SourceAnswers.h"

namespace SourceAnswers {

SourceReply parse(CoverSource source, const QByteArray& body)
{
    switch (source) {
    case CoverSource::MusicBrainz:
        return SourceReplies::musicBrainz(body);
    case CoverSource::Deezer:
        return SourceReplies::deezer(body);
    case CoverSource::ITunes:
        return SourceReplies::iTunes(body);
    case CoverSource::ItemSearch:
        // ItemSearch replies are not parsed here, so the call ends in a default-constructed reply,
        // whose status is Malformed.
        break;
    }
    return {};
}

bool asksToBackOff(CoverSource source, const Downloader::Result& result)
{
    // Only an HTTP status the service actually sent can trigger back-off; a failed download never
    // does. A 429 does so for every source.
    if (result.error != Downloader::Result::Error::None)
        return false;
    return result.status == 429 || (source == CoverSource::MusicBrainz && result.status == 503) ||
           (source == CoverSource::ITunes && result.status == 403);
}

QString problemOf(const Downloader::Result& result)
{
    return result.error == Downloader::Result::Error::None ? QStringLiteral("HTTP %1").arg(result.status)
                                                           : result.detail;
}

QString statusText(SourceReply::Status status)
{
    switch (status) {
    case SourceReply::Status::Ok:
        return QStringLiteral("ok");
    case SourceReply::Status::Malformed:
        return QStringLiteral("not JSON");
    case SourceReply::Status::OtherShape:
        return QStringLiteral("JSON of another shape");
    case SourceReply::Status::ServiceError:
        return QStringLiteral("error body");
    case SourceReply::Status::Quota:
        return QStringLiteral("quota exceeded");
    case SourceReply::Status::TooLarge:
        return QStringLiteral("reply too large");
    }
    return {};
}

}  // namespace SourceAnswers
