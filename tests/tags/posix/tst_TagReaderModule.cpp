// TagLib is mapped only once a song's embedded cover or tags are read, through the tag-reader module. Run in a
// process of its own (the tag_reader_module test), so no earlier test has read a tag.
#include "tags/AlbumTags.h"
#include "tags/EmbeddedCover.h"

#include "platform/OrvError.h"

#include "../CoverFixtures.h"
#include "MappedLibraries.h"
#include "TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace CoverFixtures;

class TagReaderModuleTest : public QObject {
    Q_OBJECT

private slots:
    void taglibComesWithTheFirstRead()
    {
        if (qEnvironmentVariableIsEmpty("ORVELLA_TEST_CLASS"))
            QSKIP("run alone (the tag_reader_module test): other tests read tags first");
        QVERIFY(!isMapped("libtag.so"));
        QVERIFY(!isMapped("liborvella_tagreaders.so"));

        QTemporaryDir dir;
        const QString song = TagBuilders::WriteFile(dir, "song.mp3", mp3(3, decoyThenFront(3)));
        const auto cover = EmbeddedCover::fromFile(song);
        QVERIFY(cover.has_value());
        QCOMPARE(cover->data, frontJpeg());
        QVERIFY(isMapped("libtag.so"));
        QVERIFY(isMapped("liborvella_tagreaders.so"));

        // The module's readers raise the program's own errors.
        try {
            AlbumTags::read(dir.filePath(QStringLiteral("missing.mp3")));
            QFAIL("a missing song raised nothing");
        } catch (const OrvError& error) {
            QCOMPARE(error.number(), 53);
        }
    }
};

ORVELLA_TEST(TagReaderModuleTest)
#include "tst_TagReaderModule.moc"
