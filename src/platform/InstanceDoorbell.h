#pragma once

#include <QObject>
#include <QString>

#include <memory>

// The local socket through which a later start of Orvella asks the running one to come forward: the running one
// listens under a name, a later start rings. On Linux a plain Unix socket, so that QtNetwork is never loaded; it
// lies where Qt's local server puts one, so an older Orvella and a newer one still meet.
class InstanceDoorbell : public QObject {
    Q_OBJECT
public:
    explicit InstanceDoorbell(const QString& name, QObject* parent = nullptr);
    ~InstanceDoorbell() override;
    InstanceDoorbell(const InstanceDoorbell&) = delete;
    InstanceDoorbell& operator=(const InstanceDoorbell&) = delete;

    // Listens, for this user alone, in place of any socket left under the name: only the holder of the instance
    // lock calls it, so such a socket is one a run that crashed left. False when the socket cannot be opened.
    bool listen();

    // Rings the one listening under the name, waiting up to timeoutMs for it to take the call. False when none
    // took it (none listens yet, or the name cannot be a socket's).
    static bool ring(const QString& name, int timeoutMs);

signals:
    void rung();

private:
    // A ring on the line, as every Orvella has sent it; the listener goes by the word at its start.
    static constexpr char kRing[] = "raise\n";
    static constexpr int kWordLength = 5;

    class Listener;

    QString m_name;
    std::unique_ptr<Listener> m_listener;
};
