#include "web/WebCoverSearch.h"

#include "web/CoverReply.h"
#include "web/DownloadPolicy.h"
#include "web/FreeFileName.h"
#include "web/HttpLine.h"
#include "web/WebCoverRules.h"
#include "web/sources/CoverImageCheck.h"
#include "web/sources/CoverSourceSettings.h"
#include "web/sources/SourcePoliteness.h"
#include "settings/Schema.h"
#include "platform/AppPaths.h"
#include "platform/IMessageBoxes.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/CenteredMessage.h"
#include "platform/ErrorLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QString kModule = QStringLiteral("frmCover");
const QString kProcedure = QStringLiteral("RunCoverQuery");

// The items' pictures as the sources' candidates: the large one, else the medium, else the small one.
QList<CoverCandidate> candidatesOf(const CoverReply& reply)
{
    QList<CoverCandidate> candidates;
    for (const CoverReply::Images& item : reply.items()) {
        const QString& url = !item.large.isEmpty() ? item.large : (!item.medium.isEmpty() ? item.medium : item.small);
        const QUrl image(url, QUrl::TolerantMode);
        if (DownloadPolicy::isFetchable(image))
            candidates.append({item.artist, item.title, image, {}, -1, false});
    }
    return candidates;
}

}  // namespace

WebCoverSearch::Options WebCoverSearch::Options::fromSettings(const Platform& platform)
{
    const ISettingsStore& store = platform.settings;
    const auto on = [&store](const Schema::Value& value) { return Schema::raw(store, value) == QLatin1String("1"); };
    Options options;
    options.serviceUrl = Schema::text(store, Schema::ServiceUrl);
    options.subscriptionId = Schema::text(store, Schema::SubscriptionId);
    options.promptAfter = on(Schema::PromptAfter);
    options.log = on(Schema::Log);
    options.searching = on(Schema::Searching);
    options.maintainRatio = Schema::raw(store, Schema::Resize) == QLatin1String("Ratio");
    options.searchingImage = Schema::text(store, Schema::SearchingImage, platform.programFolder);
    options.logFile = AppPaths::logFile(platform, WebCoverRules::kLogFileName);
    options.sources = CoverSourceChain::Options::fromSettings(CoverSourceSettings::fromStore(store));
    return options;
}

SourcePoliteness& WebCoverSearch::sharedPoliteness()
{
    // MusicBrainz's pace and the back-off hold across all searches of the run, or they would mean nothing.
    static SourcePoliteness politeness;
    return politeness;
}

WebCoverSearch::WebCoverSearch(const Platform& platform, Options options, CoverHooks hooks, QString keywords,
                               QString saveTo, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_options(std::move(options))
    , m_hooks(std::move(hooks))
    , m_keywords(std::move(keywords))
    , m_saveTo(std::move(saveTo))
    , m_line(HttpLine::open())
    , m_downloader(m_line.get(), {m_options.transferTimeoutMs, m_options.overallTimeoutMs, {}})
{
}

WebCoverSearch::~WebCoverSearch()
{
    if (m_chain)
        m_chain->cancel();
    m_downloader.abort();
}

bool WebCoverSearch::isCurrent() const
{
    return !m_hooks.isCurrent || m_hooks.isCurrent();
}

void WebCoverSearch::run()
{
    if (m_outcome != Outcome::Running)
        return;
    if (m_options.searching && isCurrent() && m_hooks.showPicture && QFileInfo::exists(m_options.searchingImage)) {
        const QPointer<WebCoverSearch> self(this);
        if (!callShowPicture(m_options.searchingImage, false) || !self)
            return;
    }
    m_chain = std::make_unique<CoverSourceChain>(sharedPoliteness(), m_options.sources, m_line.get());
    connect(m_chain.get(), &CoverSourceChain::found, this, [this](const QUrl&, const QString& source) {
        m_sourceName = source;
        keepImage(m_chain->imageData());
    });
    connect(m_chain.get(), &CoverSourceChain::classicServiceTurn, this, &WebCoverSearch::runClassic);
    connect(m_chain.get(), &CoverSourceChain::nothingFound, this, &WebCoverSearch::endWithoutCover);
    m_chain->start(m_sourceRequest.value_or(CoverSourceChain::Request{{}, {}, m_keywords}));
}

bool WebCoverSearch::someSourceAnswered() const
{
    return m_classicAnswered || (m_chain && m_chain->someSourceAnswered());
}

bool WebCoverSearch::everySourceAnswered() const
{
    if (!m_chain || m_classicFailed || !m_chain->everySourceAnswered())
        return false;
    const QList<CoverSourceChain::SourceReport>& reports = m_chain->reports();
    return std::any_of(reports.cbegin(), reports.cend(), [](const CoverSourceChain::SourceReport& report) {
        return report.verdict != CoverSourceChain::Verdict::Classic;
    });
}

void WebCoverSearch::runClassic()
{
    m_requestUrl = WebCoverRules::requestUrl(m_options.serviceUrl, m_options.subscriptionId, m_keywords);
    if (!m_requestUrl.isValid()) {
        classicGaveNothing(true);
        return;
    }
    m_downloader.get(m_requestUrl, m_options.maxReplyBytes, Downloader::Expect::Reply,
                     [this](const Downloader::Result& result) {
                         if (result.ok())
                             onReply(result.body);
                         else
                             classicGaveNothing(true);
                     });
}

void WebCoverSearch::classicGaveNothing(bool failed)
{
    m_classicFailed = m_classicFailed || failed;
    m_chain->continueAfterClassic();
}

void WebCoverSearch::onReply(const QByteArray& xml)
{
    const CoverReply reply = CoverReply::fromXml(xml);
    if (!reply.answered()) {
        classicGaveNothing(true);
        return;
    }
    m_classicAnswered = true;
    m_classicItems = m_chain->chosen(candidatesOf(reply));
    nextClassicItem();
}

void WebCoverSearch::nextClassicItem()
{
    if (m_classicItems.isEmpty()) {
        classicGaveNothing(false);
        return;
    }
    const QUrl image = m_classicItems.takeFirst().image;
    m_downloader.get(image, m_options.maxImageBytes, Downloader::Expect::Picture,
                     [this](const Downloader::Result& result) {
                         if (result.ok()) {
                             onClassicImage(result.body);
                             return;
                         }
                         // An HTML page where the picture should be is refused like any other picture that is
                         // none; only a download that failed leaves the service unanswered.
                         m_classicFailed = m_classicFailed || result.error != Downloader::Result::Error::NotAPicture;
                         nextClassicItem();
                     });
}

void WebCoverSearch::onClassicImage(const QByteArray& image)
{
    // An error page, a thumbnail or a banner kept as folder.jpg would stand for the album's cover for good.
    if (CoverImageCheck::check(image) != CoverImageCheck::Verdict::Ok) {
        nextClassicItem();
        return;
    }
    m_sourceName = CoverSourceSettings::name(CoverSource::ItemSearch);
    keepImage(image);
}

void WebCoverSearch::keepImage(const QByteArray& image)
{
    // "Accept current cover?" asks about the cover on screen. Once the song has changed there is none to ask
    // about, and a cover nobody accepted is not kept: the album is searched again when it plays next.
    if (m_options.promptAfter && !isCurrent()) {
        finish(Outcome::Declined);
        return;
    }
    try {
        m_savedFile = saveImage(image);
    } catch (const OrvError& error) {
        // A read-only or vanished music folder is common: note it in the log without a box on every song,
        // and take the "searching" picture down again.
        const QPointer<WebCoverSearch> self(this);
        ErrorLog::logError(m_platform, false, error.number(), error.description(), kModule, kProcedure);
        showLocalCover();
        if (self)
            finish(Outcome::Failed);
        return;
    }
    try {
        if (m_options.log)
            WebCoverRules::appendDownloadLog(m_options.logFile,
                                             WebCoverRules::downloadLogLine(QDateTime::currentDateTime(), m_savedFile));
    } catch (const OrvError& error) {
        // The cover is saved and good: only the log line is lost, and that goes into the error log quietly.
        ErrorLog::logError(m_platform, false, error.number(), error.description(), kModule, kProcedure);
    }
    keepOrDecline();
}

QString WebCoverSearch::saveImage(const QByteArray& image)
{
    const QFileInfo target(m_saveTo);
    // Written whole under a temporary name and then given its name, so no half-written cover is ever seen;
    // the temporary name matches none of the picture patterns a folder scan looks for.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.orvella-cover-XXXXXX.part"));
    if (!temporary.open() || temporary.write(image) != image.size() || !temporary.flush())
        throw OrvError(75, QStringLiteral("Path/File access error: ") + m_saveTo);
#ifdef Q_OS_UNIX
    ::fsync(temporary.handle());
#endif
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Renaming never replaces an existing file; another writer may take a free name first, so try again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = QFileInfo::exists(m_saveTo) ? FreeFileName::uniqueFileName(m_saveTo) : m_saveTo;
        if (temporary.rename(name)) {
            temporary.setAutoRemove(false);
            return name;
        }
        if (!QFileInfo::exists(name))
            break;
    }
    throw OrvError(75, QStringLiteral("Path/File access error: ") + m_saveTo);
}

void WebCoverSearch::keepOrDecline()
{
    // A search that ends after the song changed keeps its file but leaves the new song's cover alone.
    if (!isCurrent()) {
        finish(Outcome::Saved);
        return;
    }
    const QPointer<WebCoverSearch> self(this);
    if (m_hooks.showPicture) {
        if (!callShowPicture(m_savedFile, m_options.maintainRatio) || !self)
            return;
    }
    if (!m_options.promptAfter) {
        finish(Outcome::Saved);
        return;
    }
    const int answer =
        CenteredMessage::centeredMessageBox(m_platform, WebCoverRules::kAcceptQuestion, IMessageBoxes::Question,
                                            IMessageBoxes::YesNo, ErrorLog::kAppTitle, QStringLiteral("?"));
    if (!self)
        return;
    if (answer != IMessageBoxes::AnswerNo) {
        finish(Outcome::Saved);
        return;
    }
    QFile::remove(m_savedFile);
    showLocalCover();
    if (self)
        finish(Outcome::Declined);
}

bool WebCoverSearch::callShowPicture(const QString& path, bool keepRatio)
{
    const QPointer<WebCoverSearch> self(this);
    try {
        m_hooks.showPicture(path, keepRatio);
        return true;
    } catch (const OrvError& error) {
        if (self)
            fail(error.number(), error.description(), true);
    } catch (const std::exception& error) {
        if (self)
            fail(5, QString::fromLocal8Bit(error.what()), true);
    }
    return false;
}

void WebCoverSearch::showLocalCover()
{
    if (!isCurrent() || !m_hooks.showLocalCover)
        return;
    // The folder may have gone or its picture may not decode: a note in the error log, never a crash.
    try {
        m_hooks.showLocalCover();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_platform, error, kModule, kProcedure);
    }
}

void WebCoverSearch::endWithoutCover()
{
    const QPointer<WebCoverSearch> self(this);
    showLocalCover();
    if (self)
        finish(Outcome::NoCover);
}

void WebCoverSearch::fail(int number, const QString& description, bool showMessage)
{
    const QPointer<WebCoverSearch> self(this);
    ErrorLog::logError(m_platform, showMessage, number, description, kModule, kProcedure);
    if (self)
        finish(Outcome::Failed);
}

void WebCoverSearch::finish(Outcome outcome)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    emit finished(outcome);
}
