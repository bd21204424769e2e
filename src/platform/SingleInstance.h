#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One Orvella per user and settings file: a second start asks the first to come forward and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& settingsFile, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first; otherwise the running one has been asked to come forward.
    bool becomePrimary();

signals:
    void raiseRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
