#pragma once

#include "web/Downloader.h"
#include "web/sources/CoverSourceSettings.h"
#include "web/sources/SourceReplies.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Gets a picture for the accepted albums of one source, trying them in turn until one gives a picture that
// passes CoverImageCheck: a Deezer or iTunes album names its picture, a MusicBrainz one is looked up in the
// Cover Art Archive's listing first. Ends with found() or exhausted(), sent from the event loop or from within
// start() when there is nothing to try.
class CandidatePictures : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString coverArtUrl;
        qint64 maxReplyBytes = SourceReplies::kMaxReplyBytes;
        qint64 maxImageBytes = 10 * 1024 * 1024;
    };

    // The downloader is shared with the search and must outlive this.
    CandidatePictures(Downloader& downloader, Options options, QObject* parent = nullptr);

    // Tries `candidates` of `source`; `noPicture` is what exhausted() says when none gave a picture and none
    // failed on the way.
    void start(CoverSource source, QList<CoverCandidate> candidates, QString noPicture);

signals:
    void found(const QByteArray& image, const QUrl& url);
    // No candidate gave a picture; `failed` when some could not be fetched (no real answer).
    void exhausted(bool failed, const QString& problem);

private:
    void next();
    void onListing(const Downloader::Result& result);
    void fetchImage(const QUrl& url);
    void onImage(const QUrl& url, const Downloader::Result& result);

    Downloader& m_downloader;
    Options m_options;
    CoverSource m_source = CoverSource::MusicBrainz;
    QList<CoverCandidate> m_candidates;
    qsizetype m_index = 0;
    QString m_lastProblem;  // why the last candidate gave no picture
    bool m_failed = false;
};
