/*
 * Formats failure reports and delivers them two ways: a critical message box and a comma-separated
 * line appended to the log file. The string logError is the core. The int and exception forms
 * convert their number to text and hand it on. logExceptionLater writes the line at once but
 * defers the box through a zero-delay timer tied to a context object.
 */
#include "platform/ErrorLog.h"

#include "platform/AppPaths.h"
#include "platform/AppVersion.h"
#include "platform/IMessageBoxes.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace ErrorLog {

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

QString messageText(const Entry& entry)
{
    // The first line always stands, even with an empty number; the pieces are separated by CR LF,
    // and the Function piece gets no line end.
    QString text = QStringLiteral("Error occured: ") + entry.number + QStringLiteral("\r\n");
    if (!entry.description.isEmpty())
        text += QStringLiteral("Description: ") + entry.description + QStringLiteral("\r\n");
    if (!entry.moduleName.isEmpty())
        text += QStringLiteral("Module: ") + entry.moduleName + QStringLiteral("\r\n");
    if (!entry.procedureName.isEmpty())
        text += QStringLiteral("Function: ") + entry.procedureName;
    return text;
}

QString logLine(const QDateTime& when, const Entry& entry, const QString& userName, const QString& computerName)
{
    const QTime time = when.time();
    // A time of exactly 00:00:00 prints only the date; any other second prints both date and time.
    const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
    const QString stamp =
        when.toString(midnight ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString program = kAppTitle + QStringLiteral(" v") + AppVersion::number();
    // Field order: stamp between # signs, number, description, module, procedure, program with
    // version, user, computer.
    const QStringList fields{QLatin1Char('#') + stamp + QLatin1Char('#'),
                             quoted(entry.number),
                             quoted(entry.description),
                             quoted(entry.moduleName),
                             quoted(entry.procedureName),
                             quoted(program),
                             quoted(userName),
                             quoted(computerName)};
    return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

void logError(const Platform& platform, bool showMessage, const QString& number, const QString& description,
              const QString& moduleName, const QString& procedureName)
{
    const Entry entry{number, description, moduleName, procedureName};
    // Each stage has its own catch-all, so a failing box still lets the line be written, and
    // neither stage throws to the caller.
    try {
        if (showMessage)
            platform.messages.show(messageText(entry), kAppTitle + QStringLiteral(" - ERROR"), IMessageBoxes::Critical,
                                   IMessageBoxes::Ok, false);
    } catch (...) {
    }
    try {
        // The path comes from AppPaths::logFile, which may create the log folder first.
        QFile file(AppPaths::logFile(platform, kLogFileName));
        // Opened and closed per entry, so entries survive an abrupt end of the process.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            // A failed open drops the entry without a word.
            file.write(logLine(QDateTime::currentDateTime(), entry, userName(), computerName()).toLocal8Bit());
            file.close();
        }
    } catch (...) {
    }
}

void logError(const Platform& platform, bool showMessage, int number, const QString& description,
              const QString& moduleName, const QString& procedureName)
{
    logError(platform, showMessage, QString::number(number), description, moduleName, procedureName);
}

void logException(const Platform& platform, const std::exception& error, const QString& moduleName,
                  const QString& procedureName)
{
    // Only an OrvError supplies its own number and description; anything else becomes number 5
    // with what() as its text.
    if (const auto* raised = dynamic_cast<const OrvError*>(&error))
        logError(platform, true, raised->number(), raised->description(), moduleName, procedureName);
    else
        logError(platform, true, 5, QString::fromLocal8Bit(error.what()), moduleName, procedureName);
}

void logExceptionLater(const Platform& platform, QObject* context, const std::exception& error,
                       const QString& moduleName, const QString& procedureName)
{
    Entry entry{QStringLiteral("5"), QString::fromLocal8Bit(error.what()), moduleName, procedureName};
    if (const auto* raised = dynamic_cast<const OrvError*>(&error)) {
        entry.number = QString::number(raised->number());
        entry.description = raised->description();
    }
    // The line is written now with showMessage false, so the box appears only once, from the
    // timer.
    logError(platform, false, entry.number, entry.description, moduleName, procedureName);
    // A pointer is captured rather than the reference, relying on the platform outliving the
    // context.
    const Platform* target = &platform;
    // The text is built now and captured by value; the timer runs the lambda after the caller
    // returns, or never if context is destroyed first.
    QTimer::singleShot(0, context, [target, text = messageText(entry)] {
        try {
            target->messages.show(text, kAppTitle + QStringLiteral(" - ERROR"), IMessageBoxes::Critical,
                                  IMessageBoxes::Ok, false);
        } catch (...) {
        }
    });
}

}  // namespace ErrorLog
