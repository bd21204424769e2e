#pragma once

#include "platform/posix/PrivateModule.h"
#include "tags/AlbumTags.h"
#include "tags/EmbeddedCover.h"

#include <QByteArray>
#include <QString>

#include <optional>

// TagLib's readers live in a module of their own (liborvella_tagreaders.so, a PrivateModule), loaded at their
// first use: a program that shows a folder's cover never maps TagLib and the code around it.
class TagReaderModule {
public:
    // What the module hands the program.
    struct Readers {
        int version;
        std::optional<EmbeddedCover::Picture> (*embeddedFromFile)(const QString& path);
        std::optional<EmbeddedCover::Picture> (*embeddedFromBytes)(const QByteArray& bytes);
        AlbumTags (*albumTags)(const QString& path);
    };

    static constexpr int kVersion = PrivateModule::kVersion;
    static constexpr const char* kFileName = "liborvella_tagreaders.so";
    // The module's one exported function, of C linkage: const Readers* orvella_tag_readers().
    static constexpr const char* kEntry = "orvella_tag_readers";

    // The readers, loading the module at the first call; null when it cannot be loaded (said once on
    // stderr). Safe from any thread.
    static const Readers* readers();
};
