#pragma once

#include <QDateTime>
#include <QString>

#include <exception>

class QObject;

struct Platform;

// The one way the program reports an unexpected failure: a message box and a line in ErrorLog.txt.
namespace ErrorLog {

inline const QString kAppTitle = QStringLiteral("Orvella");
inline const QString kLogFileName = QStringLiteral("ErrorLog.txt");

struct Entry {
    QString number;
    QString description;
    QString moduleName;
    QString procedureName;
};

// The message box's text; pieces with an empty value are left out (the first one always stands).
QString messageText(const Entry& entry);
// One log line, ended by CR LF.
QString logLine(const QDateTime& when, const Entry& entry, const QString& userName, const QString& computerName);
QString userName();
QString computerName();

// Never fails towards its caller: an unwritable program folder loses the entry, the box still shows.
void logError(const Platform& platform, bool showMessage, const QString& number, const QString& description,
              const QString& moduleName, const QString& procedureName);
void logError(const Platform& platform, bool showMessage, int number, const QString& description,
              const QString& moduleName, const QString& procedureName);

// Logs a caught failure: a raised OrvError with its own number, anything else as number 5 with its text.
void logException(const Platform& platform, const std::exception& error, const QString& moduleName,
                  const QString& procedureName);

// As logException, but the box is shown from the event loop once the caller has returned: for the handlers of
// timers and replies, so no box waits for the user inside them while their window may go. The line is
// written at once; the box is dropped if `context` (an object living as long as the platform) goes first.
void logExceptionLater(const Platform& platform, QObject* context, const std::exception& error,
                       const QString& moduleName, const QString& procedureName);

// Runs a handler's body; a failure is logged under the handler's names and the rest of the body is skipped.
template <class Body>
void guarded(const Platform& platform, const QString& moduleName, const QString& procedureName, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        logException(platform, error, moduleName, procedureName);
    }
}

}  // namespace ErrorLog
