#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Whether Qt can open its window system, asked before the application object exists: Qt's xcb plugin aborts
// the process when it cannot connect, and a user deserves a plain sentence and exit status 1 instead.
namespace DisplayCheck {

// The platform Qt loads: the -platform argument, else QT_QPA_PLATFORM, else "xcb" (Linux's default); of a
// list ("xcb;offscreen") the first, without its options ("xcb:nograb").
QString platformName(const QStringList& arguments, const QString& platformVariable);
// The X display Qt opens: the -display argument, else DISPLAY.
QString displayName(const QStringList& arguments, const QString& displayVariable);

// The sentence for stderr, or empty when Qt can start. connectError opens the display and answers why it
// could not (empty when it could); it is asked only on xcb with a display named.
QString problem(const QString& platform, const QString& display,
                const std::function<QString(const QString&)>& connectError);

// The X server's answer to a connection attempt: empty when it accepted one.
QString connectError(const QString& display);

// The whole check for this process: prints the sentence and answers false when Qt cannot start.
bool canStart(int argc, char** argv);

}  // namespace DisplayCheck
