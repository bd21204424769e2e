/*
 * Decides, before Qt starts, whether the chosen platform can open its display. platformName and
 * displayName let arguments win over environment variables, and problem turns the result into a
 * sentence. canStart runs all of these on the process's own argv and environment, and prints any
 * sentence to stderr.
 */
#include "platform/DisplayCheck.h"

#include <cstdio>

namespace DisplayCheck {

namespace {

// Qt reads "-name value" and "--name value" alike.
QString argumentValue(const QStringList& arguments, const QString& name)
{
    // Stops one short of the end because a name needs a value after it; a trailing "-platform"
    // with no value gives empty, so the variable decides.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1Char('-') + name || argument == QStringLiteral("--") + name)
            return arguments.at(i + 1);
    }
    return {};
}

}  // namespace

QString platformName(const QStringList& arguments, const QString& platformVariable)
{
    QString chosen = argumentValue(arguments, QStringLiteral("platform"));
    if (chosen.isEmpty())
        chosen = platformVariable;
    // Keeps the first list entry without its options: "xcb:nograb;offscreen" gives "xcb:nograb",
    // then "xcb".
    chosen = chosen.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
#ifdef Q_OS_LINUX
    if (chosen.isEmpty())
        return QStringLiteral("xcb");
#endif
    return chosen;
}

QString displayName(const QStringList& arguments, const QString& displayVariable)
{
    const QString given = argumentValue(arguments, QStringLiteral("display"));
    return given.isEmpty() ? displayVariable : given;
}

QString problem(const QString& platform, const QString& display,
                const std::function<QString(const QString&)>& connectError)
{
    // Every platform other than xcb gives an empty answer, so canStart lets it through.
    if (platform != QLatin1String("xcb"))
        return {};
    const QString lead = QStringLiteral("Orvella needs an X11 display: ");
    if (display.isEmpty())
        return lead + QStringLiteral("DISPLAY is not set");
    // A null connectError counts as a successful connection.
    const QString refused = connectError ? connectError(display) : QString();
    return refused.isEmpty() ? QString() : lead + refused;
}

bool canStart(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString platform = platformName(arguments, qEnvironmentVariable("QT_QPA_PLATFORM"));
    const QString display = displayName(arguments, qEnvironmentVariable("DISPLAY"));
    const QString message = problem(platform, display, connectError);
    if (message.isEmpty())
        return true;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return false;
}

}  // namespace DisplayCheck
