#include "cover/CoverResolver.h"

#include "platform/PathUtils.h"

#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace {

// How long closing waits for a running step before it leaves the workers to finish on their own.
constexpr int kCloseWaitMs = 2000;

}  // namespace

// What the workers share with the resolver: they never touch it, only post to it while it lives.
struct CoverResolver::Shared {
    std::mutex mutex;
    CoverResolver* owner = nullptr;
    std::atomic<quint64> round{0};
    std::atomic<quint64> generation{0};

    // Runs call(resolver) on the resolver's thread, unless the resolver has gone by then.
    template <class F> void post(F call)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (owner != nullptr)
            QMetaObject::invokeMethod(
                owner, [resolver = owner, call = std::move(call)] { call(*resolver); }, Qt::QueuedConnection);
    }
};

CoverResolver::CoverResolver(QObject* parent)
    : CoverResolver(Options{}, parent)
{
}

CoverResolver::CoverResolver(Options options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_shared(std::make_shared<Shared>())
    , m_pool(new QThreadPool)
    , m_fetcher(options.web)
{
    m_shared->owner = this;
    m_pool->setMaxThreadCount(m_options.maxWorkers);
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, [this] { onStepTimeout(m_round, m_step); });
    connect(&m_fetcher, &PlayerArtFetcher::fetched, this, &CoverResolver::onFetched);
}

CoverResolver::~CoverResolver()
{
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->owner = nullptr;
    }
    m_shared->round.store(0);
    m_shared->generation.store(0);
    m_fetcher.cancel();
    m_pool->clear();
    // The workers hold only their own copies and the shared part, so a read that hangs may outlive the
    // resolver; its pool is then left to it rather than blocking the exit.
    if (m_pool->waitForDone(kCloseWaitMs))
        delete m_pool;
}

int CoverResolver::indexOf(Source source) const
{
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].source == source)
            return static_cast<int>(i);
    return -1;
}

bool CoverResolver::isBusy() const
{
    return m_running || m_shows > 0;
}

void CoverResolver::cancel()
{
    m_stepTimer.stop();
    m_fetcher.cancel();
    m_fetchRound = 0;
    m_running = false;
    m_step = -1;
    m_round += 1;
    m_shared->round.store(m_round);
    // A cancelled song keeps its number, but nothing more is shown for it.
    m_shared->generation.store(0);
}

void CoverResolver::resolve(quint64 generation, const Song& song)
{
    cancel();
    m_generation = generation;
    m_shared->generation.store(generation);
    m_song = song;
    m_kind = Kind::Resolve;
    m_answered = Source::None;
    m_running = true;
    m_lastStep = static_cast<int>(m_steps.size()) - 1;
    nextStep(m_round, -1);
}

void CoverResolver::artChanged(quint64 generation, const QString& artUrl)
{
    if (generation != m_generation || m_shared->generation.load() != generation)
        return;
    m_song.artUrl = artUrl;
    // What is still on its way from the web is the old art.
    m_fetcher.cancel();
    m_fetchRound = 0;
    runPlayerAgain(std::nullopt);
}

void CoverResolver::runPlayerAgain(std::optional<QByteArray> fetched)
{
    const int player = indexOf(Source::Player);
    if (player < 0)
        return;
    int last = player;
    if (m_running && m_kind == Kind::Resolve) {
        // Steps before the player's have not seen the art yet: the player's step will read the new one.
        if (m_step < player)
            return;
        last = static_cast<int>(m_steps.size()) - 1;
    } else if (m_running) {
        last = m_lastStep;
    } else if (m_answered == Source::Player) {
        // The art on show went away or changed: without new art the no-cover picture takes its place.
        const int noCover = indexOf(Source::NoCover);
        last = noCover > player ? noCover : player;
    } else if (m_answered != Source::NoCover) {
        // A picture of the folder, the song file or the web stays whatever the player sends.
        return;
    }
    const Kind kind = m_running && m_kind == Kind::Resolve ? Kind::Resolve : Kind::Art;
    m_stepTimer.stop();
    m_fetcher.cancel();
    m_fetchRound = 0;
    m_round += 1;
    m_shared->round.store(m_round);
    m_kind = kind;
    m_running = true;
    m_lastStep = last;
    if (fetched)
        runStep(m_round, player, std::move(fetched));
    else
        nextStep(m_round, player - 1);
}

void CoverResolver::nextStep(quint64 round, int index)
{
    if (round != m_round || !m_running)
        return;
    const int next = index + 1;
    if (next > m_lastStep || next >= static_cast<int>(m_steps.size())) {
        finish(round, Result{});
        return;
    }
    runStep(round, next, std::nullopt);
}

void CoverResolver::runStep(quint64 round, int index, std::optional<QByteArray> fetched)
{
    m_step = index;
    const Work work = m_steps[static_cast<size_t>(index)].work;
    const Song song = m_song;
    startWorker(
        round,
        [work, song, fetched = std::move(fetched)](const Cancelled& cancelled) {
            return work(song, fetched ? &*fetched : nullptr, cancelled);
        },
        index);
}

void CoverResolver::startWorker(quint64 round, std::function<Answer(const Cancelled&)> work, int index)
{
    const std::shared_ptr<Shared> shared = m_shared;
    const bool started = m_pool->tryStart([shared, round, index, work = std::move(work)] {
        const Cancelled cancelled = [shared, round] { return shared->round.load() != round; };
        if (cancelled())
            return;
        Answer answer = work(cancelled);
        shared->post([round, index, answer = std::move(answer)](CoverResolver& resolver) {
            resolver.onAnswer(round, index, answer);
        });
    });
    if (!started) {
        // Every worker is held by a read that does not return: this step is skipped at once.
        QTimer::singleShot(0, this, [this, round, index] { onStepTimeout(round, index); });
        return;
    }
    m_stepTimer.start(m_options.stepTimeoutMs);
}

void CoverResolver::onAnswer(quint64 round, int index, const Answer& answer)
{
    if (round != m_round || !m_running || index != m_step)
        return;
    report(answer.faults);
    if (!answer.fetch.isEmpty()) {
        // The download counts against the step's time, which runs on.
        m_fetchRound = round;
        m_fetcher.fetch(round, QUrl(answer.fetch, QUrl::StrictMode));
        return;
    }
    m_stepTimer.stop();
    if (answer.result.source != Source::None) {
        finish(round, answer.result);
        return;
    }
    nextStep(round, index);
}

void CoverResolver::onStepTimeout(quint64 round, int index)
{
    if (round != m_round || !m_running || index < 0)
        return;
    // A slow network is no fault of the song's folder: the download goes on, and its art may still come late.
    if (m_fetchRound != round) {
        const QString folder = PathUtils::folderOfPath(m_song.file);
        report({Fault{57, QStringLiteral("Device I/O error: no answer from ") + folder,
                      m_steps[static_cast<size_t>(index)].procedure, folder}});
    }
    // The hung worker keeps its thread; the next step gets another, and this one's answer is dropped.
    m_round += 1;
    m_shared->round.store(m_round);
    nextStep(m_round, index);
}

void CoverResolver::onFetched(quint64 round, const QByteArray& bytes)
{
    if (round == 0 || round != m_fetchRound)
        return;
    m_fetchRound = 0;
    if (round == m_round && m_running && m_step >= 0) {
        runStep(round, m_step, bytes);
        return;
    }
    // Art after its step's time: it takes the place of the no-cover picture as art sent late does. A failed
    // download has nothing to add.
    if (!bytes.isEmpty())
        runPlayerAgain(bytes);
}

void CoverResolver::finish(quint64 round, const Result& result)
{
    if (round != m_round || !m_running)
        return;
    m_running = false;
    m_step = -1;
    const Kind kind = m_kind;
    if (kind == Kind::Resolve) {
        m_answered = result.source;
        emit resolved(m_generation, result);
        return;
    }
    // Art that brought nothing new leaves the picture on show alone.
    if (result.source == Source::None)
        return;
    m_answered = result.source;
    emit shown(m_generation, result);
}

void CoverResolver::show(quint64 generation, std::function<Answer(const Cancelled&)> work)
{
    if (generation != m_generation || m_shared->generation.load() != generation)
        return;
    ++m_shows;
    const std::shared_ptr<Shared> shared = m_shared;
    const bool started = m_pool->tryStart([shared, generation, work = std::move(work)] {
        const Cancelled cancelled = [shared, generation] { return shared->generation.load() != generation; };
        Answer answer = cancelled() ? Answer{} : work(cancelled);
        shared->post([generation, answer = std::move(answer)](CoverResolver& resolver) {
            resolver.onShown(generation, answer);
        });
    });
    if (!started)
        --m_shows;
}

void CoverResolver::onShown(quint64 generation, const Answer& answer)
{
    --m_shows;
    report(answer.faults);
    if (generation != m_generation || m_shared->generation.load() != generation || answer.result.source == Source::None)
        return;
    m_answered = answer.result.source;
    emit shown(generation, answer.result);
}

void CoverResolver::report(const QList<Fault>& faults)
{
    for (const Fault& fault : faults)
        emit faulted(fault);
}
