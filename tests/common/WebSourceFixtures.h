#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The live cover services' real replies kept in tests/web/data/web-sources/, by file name.
inline QByteArray webSourceFixture(const char* name)
{
    QFile file(QStringLiteral(ORVELLA_SOURCE_DIR "/tests/web/data/web-sources/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}
