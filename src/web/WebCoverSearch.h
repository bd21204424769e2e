#pragma once

#include "web/Downloader.h"
#include "web/sources/CoverSourceChain.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class HttpLine;
struct Platform;
struct SourcePoliteness;

// One web cover search from the request on: asks the live sources and the classic service in the user's order
// (the classic one's items pass the same album match and picture checks as the sources', in the reply's order),
// saves the picture found beside the song, logs it, shows it and may ask whether to keep it. Everything is
// asynchronous, so the interface keeps running; each search holds its own copies of what it works on for its whole run.
class WebCoverSearch : public QObject {
    Q_OBJECT
public:
    // Settings copied when the search starts, and the limits that keep a bad server from hurting.
    struct Options {
        QString serviceUrl;
        QString subscriptionId;
        bool promptAfter = false;
        bool log = false;
        bool searching = false;
        bool maintainRatio = false;
        QString searchingImage;         // full path of the "searching" picture
        QString logFile;                // full path of ORV-Log.txt
        int transferTimeoutMs = 15000;  // silence on the line this long ends a transfer
        int overallTimeoutMs = 60000;   // and no transfer lasts longer than this
        qint64 maxReplyBytes = 2 * 1024 * 1024;
        qint64 maxImageBytes = 10 * 1024 * 1024;
        // The sources' order and addresses; ItemSearch in it is the classic service above.
        CoverSourceChain::Options sources;

        static Options fromSettings(const Platform& platform);
    };

    // The cover window as a search sees it. Every member may be empty.
    struct CoverHooks {
        // The song this search was started for is still the one on screen.
        std::function<bool()> isCurrent;
        // Shows a picture file in the cover area, ratio kept or stretched; may raise OrvError.
        std::function<void(const QString& path, bool keepRatio)> showPicture;
        // Draws the song folder's own cover (or the no-cover picture) again.
        std::function<void()> showLocalCover;
    };

    enum class Outcome { Running, NoCover, Saved, Declined, Failed };
    Q_ENUM(Outcome)

    WebCoverSearch(const Platform& platform, Options options, CoverHooks hooks, QString keywords, QString saveTo,
                   QObject* parent = nullptr);
    ~WebCoverSearch() override;

    // What the live sources search for; without it they search by the keywords. Set before run().
    void setSourceRequest(const CoverSourceChain::Request& request) { m_sourceRequest = request; }
    // The politeness state all searches of the program share.
    static SourcePoliteness& sharedPoliteness();

    // Starts the search; finished() follows once it has ended, whatever the way.
    void run();

    Outcome outcome() const { return m_outcome; }
    // The file the image was saved to (also when it was declined and deleted later).
    const QString& savedFile() const { return m_savedFile; }
    // The path the cover is meant to be saved as ("folder.jpg" in the song's folder).
    const QString& saveTo() const { return m_saveTo; }
    const QUrl& requestUrl() const { return m_requestUrl; }
    // The source whose picture was kept, as the WebSources setting names it; empty before.
    const QString& sourceName() const { return m_sourceName; }
    // True when some live source was asked and every source gave a real answer, so that "nothing found"
    // says something about the album.
    bool everySourceAnswered() const;
    // True when some source, the classic service included, gave a real answer (a result, or none): one that
    // could not be reached or answered with an error is no answer. A search that found nothing says something
    // about the album only then.
    bool someSourceAnswered() const;

signals:
    void finished(WebCoverSearch::Outcome outcome);

private:
    // The classic service's turn in the order.
    void runClassic();
    void onReply(const QByteArray& xml);
    void nextClassicItem();
    void onClassicImage(const QByteArray& image);
    // The classic service gave no picture (failed: no real answer either): the sources after it go on.
    void classicGaveNothing(bool failed);
    void keepImage(const QByteArray& image);
    // Writes the image beside the song without ever replacing a file; answers the name used.
    QString saveImage(const QByteArray& image);
    void keepOrDecline();
    // Shows a picture through the cover window; a failure ends the search with an error-log entry.
    bool callShowPicture(const QString& path, bool keepRatio);
    bool isCurrent() const;
    void showLocalCover();
    void endWithoutCover();
    void fail(int number, const QString& description, bool showMessage);
    void finish(Outcome outcome);

    const Platform& m_platform;
    Options m_options;
    CoverHooks m_hooks;
    QString m_keywords;
    QString m_saveTo;
    QString m_savedFile;
    QString m_sourceName;
    QUrl m_requestUrl;
    Outcome m_outcome = Outcome::Running;
    std::unique_ptr<HttpLine> m_line;
    Downloader m_downloader;  // after m_line, which it uses
    std::optional<CoverSourceChain::Request> m_sourceRequest;
    bool m_classicFailed = false;
    bool m_classicAnswered = false;
    QList<CoverCandidate> m_classicItems;       // the accepted items whose pictures are still to be tried
    std::unique_ptr<CoverSourceChain> m_chain;  // after m_line, which it uses
};
