/*
 * Exercises IniSettingsStore, the file-backed settings store, both directly and through the
 * SettingsTree and Schema helpers. Most tests write a file into a QTemporaryDir, open a fresh
 * store on it and check what reads back, so each result has passed through the file rather than an
 * object's memory. Others use TestPlatform, whose store and settings file live in a scratch folder
 * and can be reopened. The cases cover schema defaults, the two flag families, tree deletion and
 * breadth-first listing, garbled and hand-edited files, quoting that QSettings' own INI reader
 * also understands, rewrites that leave no stray files, and the XDG default path.
 */
#include "FakePorts.h"
#include "TestRegistry.h"

#include "platform/IniSettingsStore.h"
#include "settings/Schema.h"
#include "settings/SettingsTree.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot is a QtTest case. A slot ending in _data supplies rows for the slot of the
// same name without the suffix, which reads them with QFETCH.
class SettingsStoreTest : public QObject {
    Q_OBJECT

private slots:
    void valuesRoundTripThroughTheFile();
    void defaultsOfAnEmptyStore();
    void flagFamilies_data();
    void flagFamilies();
    void deleteTreeRemovesEverythingBelow();
    void keyTreeIsBreadthFirst();
    void garbledFileGivesDefaults();
    void valuesOfAnotherTypeReadAsMissing();
    void handWrittenValuesReadAsWritten_data();
    void handWrittenValuesReadAsWritten();
    void writtenValuesReadBackTheSame_data();
    void writtenValuesReadBackTheSame();
    void writeLeavesNoTemporaryFilesBehind();
    void defaultPathFollowsXdgConfigHome();
};

void SettingsStoreTest::valuesRoundTripThroughTheFile()
{
    QTemporaryDir dir;
    // The sub folder does not exist in the fresh temporary folder, so this round trip passes only
    // if writing creates it.
    const QString file = dir.filePath(QStringLiteral("sub/Orvella.ini"));
    {
        // The inner scope destroys this store before the second one opens the file, so the reads
        // below see only what reached the file.
        IniSettingsStore store(file);
        SettingsTree::setString(store, Schema::kSettingsKey, QStringLiteral("Top"), QStringLiteral("6510"));
        // A comma, quotes and a non-ASCII letter together test both the quoting and the encoding
        // of the file.
        SettingsTree::setString(store, Schema::kFontKey, QStringLiteral("TitleFont"),
                                QStringLiteral("Noto Sans, \"Bold\" ü"));
        SettingsTree::setString(store, Schema::kSettingsKey, QStringLiteral("AltCover"), QString());
    }
    IniSettingsStore again(file);
    QCOMPARE(SettingsTree::getString(again, Schema::kSettingsKey, QStringLiteral("Top")), QStringLiteral("6510"));
    QCOMPARE(SettingsTree::getString(again, Schema::kFontKey, QStringLiteral("TitleFont")),
             QStringLiteral("Noto Sans, \"Bold\" ü"));
    // An empty text is stored as a value and reads back as the empty text, not as missing.
    QCOMPARE(SettingsTree::getStringOpt(again, Schema::kSettingsKey, QStringLiteral("AltCover")), QString());
    // A name that was never written gives nullopt, unlike the empty text above.
    QVERIFY(!SettingsTree::getStringOpt(again, Schema::kSettingsKey, QStringLiteral("Nothing")).has_value());
    // Writing a value below the Settings key creates the layout marker on the way.
    QVERIFY(SettingsTree::keyExists(again, Schema::kSkinsKey));
    // Only keys on a written path appear; a sibling of Software/Orvella that nothing wrote stays
    // absent.
    QVERIFY(!SettingsTree::keyExists(again, QStringLiteral("Software/Other")));
}

void SettingsStoreTest::defaultsOfAnEmptyStore()
{
    TestPlatform t;
    const ISettingsStore& s = *t.store;
    // Path-valued settings build their default from the folder passed as the third argument to
    // Schema::text; the other settings take the two-argument form.
    const QString folder = t.programFolder();
    // Tray defaults to on and Balloon to off. flagFamilies shows that the two read stored text by
    // different rules.
    QVERIFY(Schema::flag(s, Schema::Tray));
    QVERIFY(!Schema::flag(s, Schema::Balloon));
    QCOMPARE(Schema::text(s, Schema::HotKey1), QStringLiteral("Ctrl"));
    QCOMPARE(Schema::text(s, Schema::HotKey2), QStringLiteral("F11"));
    QCOMPARE(Schema::text(s, Schema::Interval), QStringLiteral("6"));
    QCOMPARE(Schema::text(s, Schema::TitleFont), QStringLiteral("Arial"));
    QCOMPARE(Schema::text(s, Schema::TitleFontSize), QStringLiteral("8"));
    QCOMPARE(Schema::text(s, Schema::TitleColor), QStringLiteral("12632256"));
    QCOMPARE(Schema::text(s, Schema::ArtistFontSize), QStringLiteral("7"));
    QCOMPARE(Schema::text(s, Schema::ArtistColor), QStringLiteral("16777215"));
    QCOMPARE(Schema::text(s, Schema::ShadowColor), QStringLiteral("4194368"));
    QVERIFY(Schema::flag(s, Schema::TitleBold));
    QVERIFY(Schema::flag(s, Schema::TextShadow));
    QVERIFY(Schema::flag(s, Schema::Center));
    QVERIFY(!Schema::flag(s, Schema::Wrap));
    QCOMPARE(Schema::text(s, Schema::CaseSkin, folder), folder + QStringLiteral("/Case.png"));
    QCOMPARE(Schema::text(s, Schema::NoCover, folder), folder + QStringLiteral("/NoCover.gif"));
    QCOMPARE(Schema::text(s, Schema::SearchingImage, folder), folder + QStringLiteral("/searching.gif"));
    QCOMPARE(Schema::text(s, Schema::Background, folder), folder + QStringLiteral("/aero.png"));
    QCOMPARE(Schema::text(s, Schema::ServiceUrl), QStringLiteral("http://ecs.amazonaws.com"));
    QCOMPARE(Schema::text(s, Schema::SubscriptionId), QStringLiteral("K8VQ2MRT6NBJ4HLC9WXD"));
    QVERIFY(Schema::raw(s, Schema::Top).isEmpty());
    // Nothing is written by reading.
    QVERIFY(!QFile::exists(t.settingsFile()));
}

// Each row stores one text in both Balloon and Tray. Balloon reads true only for exactly "1", and
// Tray reads true for anything except exactly "0". The " 1" row shows there is no trimming: it
// fails Balloon's test and passes Tray's.
void SettingsStoreTest::flagFamilies_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("onlyOne");
    QTest::addColumn<bool>("unlessZero");
    QTest::newRow("one") << "1" << true << true;
    QTest::newRow("zero") << "0" << false << false;
    QTest::newRow("empty") << "" << false << true;
    QTest::newRow("other text") << "yes" << false << true;
    QTest::newRow("spaced") << " 1" << false << true;
}

void SettingsStoreTest::flagFamilies()
{
    QFETCH(QString, stored);
    QFETCH(bool, onlyOne);
    QFETCH(bool, unlessZero);
    // Each row gets a fresh TestPlatform, so no row sees values written by another.
    TestPlatform t;
    Schema::write(*t.store, Schema::Balloon, stored);
    Schema::write(*t.store, Schema::Tray, stored);
    QCOMPARE(Schema::flag(*t.store, Schema::Balloon), onlyOne);
    QCOMPARE(Schema::flag(*t.store, Schema::Tray), unlessZero);
}

void SettingsStoreTest::deleteTreeRemovesEverythingBelow()
{
    TestPlatform t;
    ISettingsStore& s = *t.store;
    // There are values at the top key and two levels below it. deleteTree must remove both, and
    // also the intermediate key A, which holds no value of its own.
    SettingsTree::setString(s, QStringLiteral("Software/Orvella"), QStringLiteral("Old"), QStringLiteral("x"));
    SettingsTree::setString(s, QStringLiteral("Software/Orvella/A/B"), QStringLiteral("V"), QStringLiteral("y"));
    SettingsTree::setString(s, QStringLiteral("Software/Keep"), QStringLiteral("V"), QStringLiteral("z"));
    SettingsTree::deleteTree(s, QStringLiteral("Software/Orvella"));
    QVERIFY(!SettingsTree::keyExists(s, QStringLiteral("Software/Orvella")));
    QVERIFY(!SettingsTree::keyExists(s, QStringLiteral("Software/Orvella/A")));
    // A reopened store checks the result in the file, not only in the open store: the sibling Keep
    // survives the deletion.
    QCOMPARE(SettingsTree::getString(*t.reopenStore(), QStringLiteral("Software/Keep"), QStringLiteral("V")),
             QStringLiteral("z"));
}

void SettingsStoreTest::keyTreeIsBreadthFirst()
{
    TestPlatform t;
    ISettingsStore& s = *t.store;
    // The keys are written in an order that is neither breadth-first nor depth-first, so the
    // expected list can only come from keyTree's own ordering.
    for (const char* key : {"R/A/X", "R/B", "R/A/Y/Z"})
        SettingsTree::setString(s, QLatin1String(key), QStringLiteral("v"), QStringLiteral("1"));
    const QStringList tree = SettingsTree::keyTree(s, QStringLiteral("R"));
    // The list goes depth by depth. A depth-first walk would put R/B last; here it comes before
    // the children of R/A.
    QCOMPARE(tree, (QStringList{"R", "R/A", "R/B", "R/A/X", "R/A/Y", "R/A/Y/Z"}));
}

void SettingsStoreTest::garbledFileGivesDefaults()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Orvella.ini"));
    QFile garbage(file);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // The literal contains a NUL, so QByteArray is given an explicit length. sizeof minus one
    // keeps every byte, the embedded NUL included, but leaves out the array's terminator.
    static const char garbled[] = "[Software\n\xff\xfe\x00\x01=\n=====\n[[[]]]\nOrvella\\Skins\\Default\\Tray\n";
    QByteArray bytes(garbled, sizeof garbled - 1);
    // 4096 control bytes follow, so the reader also meets a long final line with no newline.
    bytes.append(QByteArray(4096, '\x07'));
    garbage.write(bytes);
    garbage.close();

    IniSettingsStore store(file);
    // The line that names Tray has no '=', so it must not set Tray; the defaults still come
    // through.
    QVERIFY(Schema::flag(store, Schema::Tray));
    QCOMPARE(Schema::text(store, Schema::HotKey2), QStringLiteral("F11"));
    QCOMPARE(Schema::text(store, Schema::Interval), QStringLiteral("6"));
}

void SettingsStoreTest::valuesOfAnotherTypeReadAsMissing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Orvella.ini"));
    QFile ini(file);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Top holds an @Variant value rather than plain text, Interval is present but empty, and Left
    // is quoted text that contains a comma.
    ini.write("[Software]\n"
              "Orvella\\Skins\\Default\\Top=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x12)\n"
              "Orvella\\Skins\\Default\\Notifier\\Interval=\n"
              "Orvella\\Skins\\Default\\Left=\"120, 5\"\n");
    ini.close();

    IniSettingsStore store(file);
    QVERIFY(Schema::raw(store, Schema::Top).isEmpty());
    // For the empty Interval, Schema::text gives the default "6".
    QCOMPARE(Schema::text(store, Schema::Interval), QStringLiteral("6"));
    // The quotes around Left are removed, and the comma inside them stays part of one value.
    QCOMPARE(Schema::raw(store, Schema::Left), QStringLiteral("120, 5"));
}

// Each row is the right-hand side of one hand-written INI line, paired with the text the store
// must return. Unquoted text is kept as typed, except that surrounding blanks are trimmed and a
// leading "@@" becomes "@". Double-quoted text has its escapes applied and keeps its inner blanks.
void SettingsStoreTest::handWrittenValuesReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("list as the README shows it")
        << QByteArray("MusicBrainz,Deezer,ItemSearch") << QStringLiteral("MusicBrainz,Deezer,ItemSearch");
    QTest::newRow("blanks after the commas")
        << QByteArray("MusicBrainz, Deezer ,ITunes") << QStringLiteral("MusicBrainz, Deezer ,ITunes");
    QTest::newRow("quoted by an earlier version")
        << QByteArray("\"MusicBrainz, Deezer\"") << QStringLiteral("MusicBrainz, Deezer");
    QTest::newRow("quoted with escapes") << QByteArray(R"("say \"hi\", then go")")
                                         << QStringLiteral("say \"hi\", then go");
    QTest::newRow("quotes inside") << QByteArray(R"(The "Best" Of)") << QStringLiteral("The \"Best\" Of");
    QTest::newRow("an @ that names no type") << QByteArray("@home (live)") << QStringLiteral("@home (live)");
    QTest::newRow("escaped backslash") << QByteArray(R"(AC\\DC)") << QStringLiteral("AC\\DC");
    // Both backslash rows yield a single backslash. An escaped pair collapses to one, and a
    // backslash before an ordinary letter is kept rather than dropped.
    QTest::newRow("lone backslash") << QByteArray(R"(AC\DC)") << QStringLiteral("AC\\DC");
    QTest::newRow("escaped line break") << QByteArray(R"("one\ntwo")") << QStringLiteral("one\ntwo");
    // A leading "@@" reads as one '@', while a single '@' before ordinary text stays as it is.
    QTest::newRow("doubled at sign") << QByteArray("@@home") << QStringLiteral("@home");
    QTest::newRow("single at sign") << QByteArray("@home") << QStringLiteral("@home");
    QTest::newRow("blanks around") << QByteArray(" \t 8  ") << QStringLiteral("8");
    QTest::newRow("quoted blanks") << QByteArray("\" 8 \"") << QStringLiteral(" 8 ");
    QTest::newRow("semicolon") << QByteArray("a;b") << QStringLiteral("a;b");
    QTest::newRow("equals sign") << QByteArray("a=b") << QStringLiteral("a=b");
    QTest::newRow("colour as a web colour") << QByteArray("#FF0000") << QStringLiteral("#FF0000");
    QTest::newRow("UTF-8") << QByteArray("Bj\xC3\xB6rk") << QStringLiteral("Björk");
    QTest::newRow("empty") << QByteArray() << QString();
}

void SettingsStoreTest::handWrittenValuesReadAsWritten()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Orvella.ini"));
    QFile ini(file);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // CRLF line ends, and a second value after the line under test, check that the end of the line
    // is found and that Tray is not swallowed into WebSources.
    ini.write("[Software]\r\nOrvella\\Skins\\Default\\WebSources=" + line + "\r\nOrvella\\Skins\\Default\\Tray=0\r\n");
    ini.close();

    IniSettingsStore store(file);
    const auto read = [](const ISettingsStore& from) {
        return from.getString(Schema::kSettingsKey, QStringLiteral("WebSources")).value_or(QStringLiteral("<none>"));
    };
    QCOMPARE(read(store), text);
    QCOMPARE(Schema::raw(store, Schema::Tray), QStringLiteral("0"));
    // Rewriting the file for another value keeps this one as it reads.
    Schema::write(store, Schema::Balloon, QStringLiteral("1"));
    // A new store reads the file, so the comparison sees what the rewrite left on disk and not the
    // first store's memory.
    QCOMPARE(read(IniSettingsStore(file)), text);
}

void SettingsStoreTest::writtenValuesReadBackTheSame_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("list") << QStringLiteral("MusicBrainz,Deezer,ItemSearch");
    QTest::newRow("comma and blank") << QStringLiteral("a, b");
    QTest::newRow("outer blanks") << QStringLiteral(" padded ");
    QTest::newRow("at sign") << QStringLiteral("@home");
    QTest::newRow("two at signs") << QStringLiteral("@@");
    QTest::newRow("backslash") << QStringLiteral("AC\\DC");
    QTest::newRow("quotes") << QStringLiteral("say \"hi\"");
    QTest::newRow("whole in quotes") << QStringLiteral("\"quoted\"");
    // The literal is split after \x01 so that the 'f' that follows is not taken as another hex
    // digit of that escape.
    QTest::newRow("control characters") << QStringLiteral("one\ntwo\tthree\x01"
                                                          "f");
    QTest::newRow("semicolon and equals") << QStringLiteral("x;y=z");
    // Includes a character outside the Basic Multilingual Plane, which QString holds as a UTF-16
    // surrogate pair.
    QTest::newRow("beyond ASCII") << QStringLiteral("Björk 💿");
    QTest::newRow("empty") << QString();
}

void SettingsStoreTest::writtenValuesReadBackTheSame()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Orvella.ini"));
    // The writing store is destroyed before the reading one is built, so the value must reach the
    // file.
    IniSettingsStore(file).setString(Schema::kFontKey, QStringLiteral("TitleFont"), text);
    QCOMPARE(IniSettingsStore(file).getString(Schema::kFontKey, QStringLiteral("TitleFont")).value_or("<none>"), text);
#ifndef Q_OS_WIN
    // Earlier versions, which read the file with Qt's own INI reader, see the same text (on Windows they kept the
    // settings in the registry, so no earlier file exists there).
    const QVariant earlier =
        QSettings(file, QSettings::IniFormat).value(QStringLiteral("Software/Orvella/Skins/Default/Font/TitleFont"));
    // QSettings reads an unquoted comma as a list separator and a leading @ as a type marker.
    // Requiring a QString with the same text therefore proves that the store escaped both.
    QCOMPARE(earlier.typeId(), QMetaType::QString);
    QCOMPARE(earlier.toString(), text);
#endif
}

void SettingsStoreTest::writeLeavesNoTemporaryFilesBehind()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Orvella.ini"));
    IniSettingsStore store(file);
    for (int i = 0; i < 20; ++i)
        Schema::write(store, Schema::Top, QString::number(i));
    // QDir::Hidden is included so that dot-prefixed temporary or lock files left by a write would
    // also be listed.
    const QStringList entries = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(entries, QStringList{QStringLiteral("Orvella.ini")});
    // After twenty rewrites in a row, the file holds the last value written, 19.
    QCOMPARE(Schema::raw(IniSettingsStore(file), Schema::Top), QStringLiteral("19"));
}

void SettingsStoreTest::defaultPathFollowsXdgConfigHome()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the settings in the registry");
#endif
    // The variable's previous value is restored afterwards so that later tests see the environment
    // unchanged. A null QByteArray means the variable was unset, not merely empty.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/orvella-xdg-test");
    // The file sits in an Orvella folder directly below XDG_CONFIG_HOME.
    QCOMPARE(IniSettingsStore::defaultFilePath(), QStringLiteral("/tmp/orvella-xdg-test/Orvella/Orvella.ini"));
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

ORVELLA_TEST(SettingsStoreTest)
#include "SettingsStoreTest.moc"
