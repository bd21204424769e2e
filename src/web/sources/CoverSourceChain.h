#pragma once

#include "web/Downloader.h"
#include "web/sources/CandidatePictures.h"
#include "web/sources/CoverSearchRequest.h"
#include "web/sources/CoverSourceSettings.h"
#include "web/sources/SourcePace.h"
#include "web/sources/SourceReplies.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class HttpLine;
struct SourcePoliteness;

// Walks the live sources of one web cover search in the user's order: asks each source (at its pace), keeps the
// albums that really are the song's (CandidateRanking), has their pictures fetched and checked
// (CandidatePictures), and moves on to the next source on no match, an error or a source left out for now. Ends with
// found() and the picture's bytes, or nothingFound(). The classic ItemSearch service is the caller's: when its turn
// comes the chain says so with classicServiceTurn() and waits for continueAfterClassic().
//
// Every step runs from the event loop, so no signal is sent from within start() or continueAfterClassic().
class CoverSourceChain : public QObject {
    Q_OBJECT
public:
    using Request = CoverSearchRequest;

    struct Options {
        QList<CoverSource> order;
        QString musicBrainzUrl;
        QString coverArtUrl;
        QString deezerUrl;
        QString iTunesUrl;
        int transferTimeoutMs = 10000;  // silence on the line this long ends a request
        int requestDeadlineMs = 30000;  // and no request, redirects included, lasts longer
        qint64 maxReplyBytes = SourceReplies::kMaxReplyBytes;
        qint64 maxImageBytes = 10 * 1024 * 1024;
        // Accepted albums of one source whose pictures are tried before the next source is asked.
        int candidatesPerSource = 3;

        static Options fromSettings(const CoverSourceSettings& settings);
    };

    enum class Verdict {
        Found,    // an accepted album with a picture that passed the check
        NoMatch,  // the source answered, but with no accepted album that has a usable picture
        Failed,   // no usable answer: network, HTTP status, error body, broken JSON, bad redirect, bad base URL
        LeftOut,  // backed off for now after "too many requests"
        Classic,  // handed to the caller's classic service
    };
    Q_ENUM(Verdict)

    struct SourceReport {
        CoverSource source;
        Verdict verdict;
        QString detail;  // for the log
    };

    // The politeness state is shared by all chains and must outlive this one. Without a line the chain opens
    // its own.
    CoverSourceChain(SourcePoliteness& politeness, Options options, HttpLine* line = nullptr,
                     QObject* parent = nullptr);
    ~CoverSourceChain() override;

    // "Orvella/<major>.<minor>.<patch> ( Orvella )", as MusicBrainz asks of every client.
    static QByteArray userAgent();

    // Starts the search; a running one is cancelled first.
    void start(const Request& request);
    // The classic service found nothing: go on with the sources after it.
    void continueAfterClassic();
    // Stops without a signal.
    void cancel();

    bool isRunning() const { return m_running; }
    // The picture found() announced, already checked; empty before.
    const QByteArray& imageData() const { return m_image; }
    const QUrl& imageUrl() const { return m_imageUrl; }
    // One entry per source in the order asked, this search only.
    const QList<SourceReport>& reports() const { return m_reports; }
    // True when every live source asked gave a real answer (no failure, none left out).
    bool everySourceAnswered() const;
    // True when some live source gave a real answer: a failure or a source left out is no answer, and "nothing
    // found" from those that answered is worth remembering for a day.
    bool someSourceAnswered() const;
    // The found albums that are the one searched for, best first, at most candidatesPerSource of them; the
    // caller's classic service is judged by this too.
    QList<CoverCandidate> chosen(const QList<CoverCandidate>& candidates) const;

signals:
    void found(const QUrl& imageUrl, const QString& sourceName);
    void classicServiceTurn();
    void nothingFound();

private:
    void nextSource();
    void onSearchReply(const Downloader::Result& result);
    void onPicture(const QByteArray& image, const QUrl& url);
    void endSource(Verdict verdict, const QString& detail);
    QUrl searchUrl(CoverSource source) const;
    bool hasSomethingToSearch() const;
    void later(void (CoverSourceChain::*step)());

    SourcePoliteness& m_politeness;
    Options m_options;
    std::unique_ptr<HttpLine> m_ownLine;
    Downloader m_fetcher;
    SourcePace m_pace;
    CandidatePictures m_pictures;
    Request m_request;
    bool m_running = false;
    quint64 m_generation = 0;  // counts cancels, so a step queued for an earlier search never runs
    bool m_waitingForClassic = false;
    qsizetype m_nextIndex = 0;
    CoverSource m_source = CoverSource::MusicBrainz;
    QByteArray m_image;
    QUrl m_imageUrl;
    QList<SourceReport> m_reports;
};
