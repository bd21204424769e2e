#pragma once

#include "cover/sources/CoverSourceSettings.h"
#include "cover/sources/SourceFetcher.h"
#include "cover/sources/SourceReplies.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
struct SourcePoliteness;

// One web cover search over the live sources, in the user's order: asks each source, keeps only an album that
// really is the song's (AlbumMatch), downloads its picture and checks it (CoverImageCheck), and moves on to the
// next source on no match, an error or a source left out for now. Ends with found() and the picture's bytes,
// or nothingFound(). The classic ItemSearch service is the caller's: when its turn comes the chain says so with
// classicServiceTurn() and waits for continueAfterClassic().
//
// Every step runs from the event loop, so no signal is sent from within start() or continueAfterClassic().
class CoverSourceChain : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString artist;
        QString album;
        // Keywords from the folder's name, or as the user edited them in the Cover Search dialog: searched
        // instead of artist and album, and a result is taken when its artist and album together hold all of
        // their words and its artist is named among them or is one the song is known by (artist, otherArtists).
        QString keywords;
        // Other names the song's album may be credited to: the track's artist beside the album artist, the
        // folder above the album's. A found album credited to one of them is the song's artist's too.
        QStringList otherArtists = {};
    };

    struct Options {
        QList<CoverSource> order;
        QString musicBrainzUrl;
        QString coverArtUrl;
        QString deezerUrl;
        QString iTunesUrl;
        int transferTimeoutMs = 10000;  // silence on the line this long ends a request
        int requestDeadlineMs = 30000;  // and no request, redirects included, lasts longer
        int maxRedirects = 5;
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

    // The politeness state is shared by all chains and must outlive this one. Without a network manager the
    // chain makes its own.
    CoverSourceChain(SourcePoliteness& politeness, Options options, QNetworkAccessManager* network = nullptr,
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
    // Sends the search, after MusicBrainz's pace allows it.
    void ask(const QUrl& url);
    void askNow(const QUrl& url);
    void onSearchReply(const SourceFetcher::Result& result);
    void nextCandidate();
    void onListing(const SourceFetcher::Result& result);
    void fetchImage(const QUrl& url);
    void onImage(const QUrl& url, const SourceFetcher::Result& result);
    void endSource(Verdict verdict, const QString& detail);
    QUrl searchUrl(CoverSource source) const;
    bool hasSomethingToSearch() const;
    void later(void (CoverSourceChain::*step)());

    SourcePoliteness& m_politeness;
    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    SourceFetcher m_fetcher;
    QTimer m_paceWait;
    Request m_request;
    bool m_running = false;
    quint64 m_generation = 0;  // counts cancels, so a step queued for an earlier search never runs
    bool m_waitingForClassic = false;
    qsizetype m_nextIndex = 0;
    CoverSource m_source = CoverSource::MusicBrainz;
    QList<CoverCandidate> m_candidates;
    qsizetype m_candidateIndex = 0;
    QString m_lastProblem;  // why the last candidate gave no picture
    bool m_candidateFailed = false;
    QByteArray m_image;
    QUrl m_imageUrl;
    QList<SourceReport> m_reports;
};
