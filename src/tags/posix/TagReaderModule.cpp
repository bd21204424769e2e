#include "tags/posix/TagReaderModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <cstdio>

namespace {

const TagReaderModule::Readers* load()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString file = QString::fromLatin1(TagReaderModule::kFileName);
    QStringList why;
    const QString installed = folder + QStringLiteral("/../lib/orvella/modules/") + file;
    for (const QString& path : {folder + u'/' + file, installed}) {
        if (!QFileInfo::exists(path))
            continue;
        // Kept loaded for the program's life: the readers' code is called from any thread until the end.
        auto* library = new QLibrary(path);
        using Entry = const TagReaderModule::Readers* (*)();
        const auto entry = reinterpret_cast<Entry>(library->resolve(TagReaderModule::kEntry));
        const TagReaderModule::Readers* readers = entry != nullptr ? entry() : nullptr;
        if (readers != nullptr && readers->version == TagReaderModule::kVersion)
            return readers;
        why << (entry == nullptr ? library->errorString() : path + QStringLiteral(": of another version"));
        library->unload();
        delete library;
    }
    if (why.isEmpty())
        why << QStringLiteral("no %1 beside the program or in ../lib/orvella/modules").arg(file);
    std::fprintf(stderr, "Orvella: the tag readers could not be loaded (%s); covers inside song files and their "
                         "tags are not read\n",
                 qPrintable(why.join(QStringLiteral("; "))));
    return nullptr;
}

}  // namespace

const TagReaderModule::Readers* TagReaderModule::readers()
{
    static const Readers* const loaded = load();
    return loaded;
}
