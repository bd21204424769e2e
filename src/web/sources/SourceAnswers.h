#pragma once

#include "web/Downloader.h"
#include "web/sources/CoverSourceSettings.h"
#include "web/sources/SourceReplies.h"

#include <QByteArray>
#include <QString>

// What a web source's answer means: which reader parses its search reply, whether it asks Orvella to leave it
// alone for a while, and the words the log gives a failure. Pure: no I/O.
namespace SourceAnswers {

// The source's search reply read by its own parser; ItemSearch (the caller's) gives an empty reply.
SourceReply parse(CoverSource source, const QByteArray& body);

// The answers that mean "too many requests from you": the source is left out for a while.
bool asksToBackOff(CoverSource source, const Downloader::Result& result);

// For the log: the HTTP status of an answer, else what went wrong with the download.
QString problemOf(const Downloader::Result& result);
// For the log: a reply's status in a few words.
QString statusText(SourceReply::Status status);

}  // namespace SourceAnswers
