/*
 * Looks for a module first beside the executable, then in the installed modules folder, resolves
 * its entry function and accepts the first table whose leading int equals kVersion. Each refused
 * candidate is unloaded and its reason collected; when none fits, the reasons go to stderr with
 * what the program loses, and null is returned.
 */
#include "platform/posix/PrivateModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <cstdio>

namespace PrivateModule {

const void* load(const char* fileName, const char* entry, const char* what, const char* loss)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString file = QString::fromLatin1(fileName);
    QStringList why;
    const QString installed = folder + QStringLiteral("/../lib/orvella/modules/") + file;
    for (const QString& path : {folder + u'/' + file, installed}) {
        if (!QFileInfo::exists(path))
            continue;
        // Kept loaded for the program's life: its code may be called from any thread until the end.
        auto* library = new QLibrary(path);
        using Entry = const int* (*)();
        const auto function = reinterpret_cast<Entry>(library->resolve(entry));
        const int* table = function != nullptr ? function() : nullptr;
        // A table from another version is refused even when the entry exists, and the next path is
        // tried.
        if (table != nullptr && *table == kVersion)
            return table;
        why << (function == nullptr ? library->errorString() : path + QStringLiteral(": of another version"));
        library->unload();
        delete library;
    }
    if (why.isEmpty())
        why << QStringLiteral("no %1 beside the program or in ../lib/orvella/modules").arg(file);
    std::fprintf(stderr, "Orvella: %s could not be loaded (%s); %s\n", what, qPrintable(why.join(QStringLiteral("; "))),
                 loss);
    return nullptr;
}

}  // namespace PrivateModule
