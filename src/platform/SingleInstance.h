#pragma once

#include <QObject>
#include <QString>

#include <memory>

class InstanceDoorbell;
class QLockFile;

// One Orvella per user and settings file: a second start asks the first to come forward and ends.
// Becoming the first is one atomic step, the lock file beside the settings file, held for the whole run; only
// its holder then opens the doorbell the later starts ring. So two starts at the same moment (autostart
// and a click) never both become the first. A lock left by a run that crashed is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& settingsFile, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString lockFilePath(const QString& settingsFile);

    // True when this process is the first; otherwise the running one has been asked to come forward.
    bool becomePrimary();

signals:
    void raiseRequested();

private:
    void listen();
    void askPrimaryToComeForward() const;

    QString m_name;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    // Declared after the lock, so it closes first: the next start to take the lock never has its fresh socket
    // removed by this one's closing.
    std::unique_ptr<InstanceDoorbell> m_doorbell;
};
