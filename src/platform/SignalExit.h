#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in a terminal) into a signal in the event loop,
// so that Orvella ends through its own exit and keeps the cover's place. One instance per process; the
// default handlers come back when it is destroyed. Does nothing where there are no such signals.
class SignalExit : public QObject {
    Q_OBJECT

public:
    explicit SignalExit(QObject* parent = nullptr);
    ~SignalExit() override;
    SignalExit(const SignalExit&) = delete;
    SignalExit& operator=(const SignalExit&) = delete;

    // Whether the handlers are in place.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void requested(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
