/*
 * Finds the file cmus is playing by running a status command as a child process, one process at a
 * time, and caches the answer under a key made from the track's metadata. fileOf returns the
 * cached file, or starts a query and returns nothing. When the process ends, onFinished parses its
 * output, keeps the file only if that status describes the track that was asked about, and calls
 * the answered callback so the caller can look again. A single-shot timer kills a process that has
 * not finished within kTimeoutMs.
 */
#include "player/mpris/CmusPlayingFile.h"

#include <QProcess>
#include <QTimer>

CmusPlayingFile::CmusPlayingFile(std::function<qint64()> clock, std::function<void()> answered)
    : m_clock(std::move(clock))
    , m_answered(std::move(answered))
    , m_timeout(std::make_unique<QTimer>())
{
    m_timeout->setSingleShot(true);
    // Killing the process makes it finish, so onFinished still runs and frees the slot for the
    // next query.
    QObject::connect(m_timeout.get(), &QTimer::timeout, m_timeout.get(), [this] {
        // A cmus that does not answer (stopped with Ctrl+Z, a socket nobody reads) costs this long, once.
        if (m_process)
            m_process->kill();
    });
}

CmusPlayingFile::~CmusPlayingFile()
{
    // Signals are cut first, so that the finish during the short wait does not reach onFinished
    // while the object is being destroyed.
    if (m_process) {
        m_process->disconnect();
        m_process->kill();
        m_process->waitForFinished(100);
    }
}

QString CmusPlayingFile::keyOf(const MprisRules::TrackMeta& track)
{
    // Fields are joined with control characters, and the length counts whole seconds: 185900000 µs
    // gives 185.
    return QStringList{track.trackId, track.title, track.artists.join(QChar(1)), track.album,
                       QString::number(track.lengthUs / 1'000'000)}
        .join(QChar(2));
}

bool CmusPlayingFile::isAsking(const MprisRules::TrackMeta& track) const
{
    return m_process && m_asking == keyOf(track);
}

std::optional<QByteArray> CmusPlayingFile::fileOf(const MprisRules::TrackMeta& track)
{
    const QString key = keyOf(track);
    // A known track gives its cached file; a known track whose query gave no file is asked again
    // only once kRetryMs have passed since that query.
    if (key == m_known && (m_file || m_clock() - m_askedAt < kRetryMs))
        return m_file;
    // While a process runs, any other track gets nullopt and is asked about on a later call.
    if (!m_process)
        ask(track);
    return std::nullopt;
}

void CmusPlayingFile::ask(const MprisRules::TrackMeta& track)
{
    m_asking = keyOf(track);
    m_askedTrack = track;
    m_askedAt = m_clock();
    m_process = std::make_unique<QProcess>();
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(m_process.get(), &QProcess::finished, m_timeout.get(), [this] { onFinished(); });
    QObject::connect(m_process.get(), &QProcess::errorOccurred, m_timeout.get(), [this](QProcess::ProcessError error) {
        // Not installed or not startable: no finished() follows.
        if (error == QProcess::FailedToStart)
            onFinished();
    });
    m_process->start(m_command.program, m_command.arguments, QIODevice::ReadOnly);
    m_timeout->start(kTimeoutMs);
}

void CmusPlayingFile::onFinished()
{
    if (!m_process)
        return;
    m_timeout->stop();
    const bool ok = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0 &&
                    m_process->error() != QProcess::FailedToStart;
    const QByteArray output = ok ? m_process->read(kMaxOutputBytes) : QByteArray();
    // Deleted from the event loop: this runs inside one of the process's own signals.
    m_process.release()->deleteLater();
    const CmusStatus::Status status = CmusStatus::parse(output);
    m_known = m_asking;
    m_asking.clear();
    m_file = CmusStatus::describes(status, m_askedTrack) ? std::optional<QByteArray>(status.file) : std::nullopt;
    if (m_answered)
        m_answered();
}
