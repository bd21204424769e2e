#pragma once

#include "library/LibraryScan.h"

#include <QList>
#include <QString>

// The report of a library fetch as CSV (RFC 4180, UTF-8): folder, artist, album, outcome, source, picture size
// ("1000x1000"), and the reason an album was skipped, not found or failed.
namespace FetchReport {

QString header();
QString line(const LibraryScan::Entry& entry);
// Writes the whole report at once (never half a file); false with `problem` set when it could not.
bool write(const QString& path, const QList<LibraryScan::Entry>& entries, QString* problem);

}  // namespace FetchReport
