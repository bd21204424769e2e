#include "platform/SingleInstance.h"

#include "platform/InstanceDoorbell.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

namespace {

// The first start opens its server just after taking the lock; a later start waits that long for it at most.
constexpr int kServerWaitMs = 2000;
constexpr int kConnectTryMs = 100;

}  // namespace

SingleInstance::SingleInstance(const QString& settingsFile, QObject* parent)
    : QObject(parent)
    , m_lockPath(lockFilePath(settingsFile))
{
    // Keyed by user and settings file, so separate test homes never meet.
    const QByteArray key = qgetenv("USER") + '\n' + settingsFile.toUtf8();
    m_name = QStringLiteral("orvella-") +
             QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath(const QString& settingsFile)
{
    const QFileInfo settings(settingsFile);
    return settings.absolutePath() + QLatin1Char('/') + settings.completeBaseName() + QStringLiteral(".lock");
}

bool SingleInstance::becomePrimary()
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for the whole run: stale only when its process is gone, never by age.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return true;
    }
    const bool heldByAnother = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    if (!heldByAnother) {
        // A folder that cannot hold the lock must not keep Orvella from starting.
        listen();
        return true;
    }
    askPrimaryToComeForward();
    return false;
}

void SingleInstance::listen()
{
    // Only the lock's holder gets here, so a socket file still lying around is one a crashed run left.
    m_doorbell = std::make_unique<InstanceDoorbell>(m_name);
    if (!m_doorbell->listen())
        return;  // without it a later start cannot bring this one forward; it still ends
    connect(m_doorbell.get(), &InstanceDoorbell::rung, this, &SingleInstance::raiseRequested);
}

void SingleInstance::askPrimaryToComeForward() const
{
    const QDeadlineTimer deadline(kServerWaitMs);
    while (!InstanceDoorbell::ring(m_name, kConnectTryMs)) {
        if (deadline.hasExpired())
            return;
        QThread::msleep(kConnectTryMs / 2);
    }
}
