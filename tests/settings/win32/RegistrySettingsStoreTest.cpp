/*
 * Exercises RegistrySettingsStore against the Windows registry under HKEY_CURRENT_USER. Each test
 * takes a ScratchKey, a uniquely named key that is cleared before use and deleted with everything
 * in it on destruction, and opens stores rooted there. ScratchKey also writes raw values and
 * checks for keys through the Win32 API directly, bypassing the store. This lets tests plant
 * values of foreign types or lengths and inspect what the store left behind. The cases cover round
 * trips, creation of parent keys, how foreign value types and lengths read, subkey listing and
 * deletion, and schema defaults on an empty tree.
 */
#include "TestRegistry.h"

#include "platform/win32/RegistrySettingsStore.h"
#include "settings/Schema.h"
#include "settings/SettingsTree.h"

#include <QCoreApplication>
#include <QtTest>

#include <windows.h>

#include <string>

namespace {

// Each test keeps to a key of its own below HKEY_CURRENT_USER, deleted with everything in it afterwards.
class ScratchKey {
public:
    // The name joins the process id and a per-process counter, so concurrent test processes and
    // successive tests do not share a key. The tree is deleted first in case an interrupted run
    // left a key with the same name.
    ScratchKey()
        : m_base(QStringLiteral("Software\\OrvellaTests\\%1-%2").arg(QCoreApplication::applicationPid()).arg(++s_count))
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, m_base.toStdWString().c_str());
    }
    // Deleting the whole tree also removes whatever the store or writeRaw created, however the
    // test ended.
    ~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, m_base.toStdWString().c_str()); }
    // Copying is deleted because each copy would delete the same tree on destruction.
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    const QString& base() const { return m_base; }

    // Writes raw bytes of any type, as another program or a hand edit would.
    bool writeRaw(const QString& path, const QString& name, DWORD type, const void* bytes, DWORD size) const
    {
        const std::wstring key = fullKey(path);
        HKEY handle = nullptr;
        // RegCreateKeyExW creates any missing keys along the path. Only KEY_SET_VALUE is requested
        // because the handle serves this one write.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const LSTATUS status =
            RegSetValueExW(handle, name.toStdWString().c_str(), 0, type, static_cast<const BYTE*>(bytes), size);
        RegCloseKey(handle);
        return status == ERROR_SUCCESS;
    }

    // Whether the key itself is there, values or not.
    bool rawKeyExists(const QString& path) const
    {
        const std::wstring key = fullKey(path);
        HKEY handle = nullptr;
        // Opening with KEY_READ succeeds for an empty key as well. The store's keyExists, by
        // contrast, reports such a key as absent.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return false;
        RegCloseKey(handle);
        return true;
    }

private:
    std::wstring fullKey(const QString& path) const
    {
        // For example, base Software\OrvellaTests\1234-1 and path R/A/X give
        // Software\OrvellaTests\1234-1\R\A\X.
        return QString(m_base + QLatin1Char('\\') + path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString();
    }

    // The pre-increment in the constructor makes the first key of a process end in -1.
    static inline int s_count = 0;
    QString m_base;
};

}  // namespace

class RegistrySettingsStoreTest : public QObject {
    Q_OBJECT

private slots:
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void writesCreateTheKeysAbove();
    void storedBytesAsAnotherProgramLeavesThem_data();
    void storedBytesAsAnotherProgramLeavesThem();
    void subkeysAndDeletion();
    void schemaDefaultsOfAnEmptyTree();
};

void RegistrySettingsStoreTest::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << Schema::kSettingsKey << "Top"
                            << "6510";
    QTest::newRow("font with quotes and umlaut") << Schema::kFontKey << "TitleFont"
                                                 << "Noto Sans, \"Bold\" ü";
    // This text lies outside any single ANSI code page, so it reads back intact only if nothing
    // converts it through one.
    QTest::newRow("outside the ANSI code page")
        << Schema::kSettingsKey << "AltCover" << QStringLiteral("Кино — 群青.jpg");
    QTest::newRow("empty text") << Schema::kSettingsKey << "AltCover" << QString();
    // An empty name addresses the key's default value.
    QTest::newRow("default value") << "Software/Orvella/Other" << QString() << "C:\\Program Files\\Winamp";
    // The store accepts backslash separators in the path as well as slashes.
    QTest::newRow("backslashes in the path") << "Software\\Orvella\\Skins"
                                             << "Skin"
                                             << "Default";
    // Exactly kMaxTextLength characters still round trips. The over-long rows of
    // storedBytesAsAnotherProgramLeavesThem_data start one character past this.
    QTest::newRow("longest text") << Schema::kSettingsKey << "Long"
                                  << QString(RegistrySettingsStore::kMaxTextLength, QLatin1Char('x'));
}

void RegistrySettingsStoreTest::valuesRoundTrip()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, text);
    const ScratchKey scratch;
    {
        RegistrySettingsStore store(scratch.base());
        store.setString(path, name, text);
    }
    const RegistrySettingsStore again(scratch.base());
    const std::optional<QString> read = again.getString(path, name);
    QVERIFY(read.has_value());
    // The size is compared on its own so that a terminating NUL kept as a character shows up as a
    // length mismatch.
    QCOMPARE(read->size(), text.size());
    QCOMPARE(*read, text);
    // A name that was never written under the same key reads as missing.
    QVERIFY(!again.getString(path, QStringLiteral("Nothing")).has_value());
}

void RegistrySettingsStoreTest::writesCreateTheKeysAbove()
{
    const ScratchKey scratch;
    RegistrySettingsStore store(scratch.base());
    // Before any write the scratch key holds nothing, so even the Skins key is absent.
    QVERIFY(!SettingsTree::keyExists(store, Schema::kSkinsKey));
    SettingsTree::setString(store, Schema::kSettingsKey, QStringLiteral("Top"), QStringLiteral("1"));
    QVERIFY(SettingsTree::keyExists(store, Schema::kSkinsKey));
    // A trailing slash in the path is accepted.
    QVERIFY(SettingsTree::keyExists(store, QStringLiteral("Software/Orvella/")));
    QVERIFY(!SettingsTree::keyExists(store, QStringLiteral("Software/Other")));
    // A key without values or subkeys holds nothing, as in the INI file.
    QVERIFY(scratch.writeRaw(QStringLiteral("Software/Empty/Sub"), QStringLiteral("v"), REG_SZ, L"", 2));
    RegDeleteKeyW(HKEY_CURRENT_USER,
                  (scratch.base() + QStringLiteral("\\Software\\Empty\\Sub")).toStdWString().c_str());
    QVERIFY(scratch.rawKeyExists(QStringLiteral("Software/Empty")));
    QVERIFY(!store.keyExists(QStringLiteral("Software/Empty")));
}

void RegistrySettingsStoreTest::storedBytesAsAnotherProgramLeavesThem_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("expected");
    // wideBytes returns the UTF-16 bytes of the text followed by extraNuls wide NULs, each of them
    // two zero bytes.
    const auto wideBytes = [](const QString& text, int extraNuls) {
        QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        bytes.append(QByteArray(extraNuls * 2, '\0'));
        return bytes;
    };
    // One character more than kMaxTextLength.
    const QString tooLong(RegistrySettingsStore::kMaxTextLength + 1, QLatin1Char('y'));
    QTest::newRow("REG_SZ with its NUL") << int(REG_SZ) << wideBytes(QStringLiteral("F3"), 1) << true << "F3";
    QTest::newRow("REG_SZ without a NUL") << int(REG_SZ) << wideBytes(QStringLiteral("F3"), 0) << true << "F3";
    // Text after an embedded NUL is dropped, because reading stops at the first NUL.
    QTest::newRow("REG_SZ with a NUL inside")
        << int(REG_SZ) << wideBytes(QStringLiteral("F3\u0000junk"), 1) << true << "F3";
    // A trailing odd byte, half of a UTF-16 unit, is ignored.
    QTest::newRow("REG_SZ with an odd byte")
        << int(REG_SZ) << wideBytes(QStringLiteral("F3"), 0).append('\x41') << true << "F3";
    QTest::newRow("empty REG_SZ") << int(REG_SZ) << QByteArray() << true << "";
    // Types other than REG_SZ read as missing even when their bytes hold text; this includes
    // REG_EXPAND_SZ and REG_MULTI_SZ.
    QTest::newRow("REG_DWORD") << int(REG_DWORD) << QByteArray("\x03\0\0\0", 4) << false << "";
    QTest::newRow("REG_EXPAND_SZ") << int(REG_EXPAND_SZ) << wideBytes(QStringLiteral("%TEMP%"), 1) << false << "";
    QTest::newRow("REG_MULTI_SZ") << int(REG_MULTI_SZ) << wideBytes(QStringLiteral("F1\u0000F2\u0000"), 1) << false
                                  << "";
    QTest::newRow("REG_BINARY") << int(REG_BINARY)
                                << QByteArray("F\0"
                                              "3\0",
                                              4)
                                << false << "";
    // Over-long text reads as missing rather than cut short. This holds with or without a
    // terminator and however far the text is over the limit.
    QTest::newRow("over-long REG_SZ with its NUL") << int(REG_SZ) << wideBytes(tooLong, 1) << false << "";
    QTest::newRow("over-long REG_SZ without a NUL") << int(REG_SZ) << wideBytes(tooLong, 0) << false << "";
    QTest::newRow("far over-long REG_SZ") << int(REG_SZ) << wideBytes(tooLong.repeated(4), 1) << false << "";
}

void RegistrySettingsStoreTest::storedBytesAsAnotherProgramLeavesThem()
{
    QFETCH(int, type);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(QString, expected);
    const ScratchKey scratch;
    // The value is planted as HotKey2 because its default, F11, differs from every stored text in
    // the rows, so the fallback can be told apart from a read.
    QVERIFY(scratch.writeRaw(Schema::kSettingsKey, QStringLiteral("HotKey2"), static_cast<DWORD>(type),
                             bytes.constData(), static_cast<DWORD>(bytes.size())));
    const RegistrySettingsStore store(scratch.base());
    const std::optional<QString> read = store.getString(Schema::kSettingsKey, QStringLiteral("HotKey2"));
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, expected);
    else
        // The reader's fallback: the setting's default.
        QCOMPARE(Schema::text(store, Schema::HotKey2), QStringLiteral("F11"));
}

void RegistrySettingsStoreTest::subkeysAndDeletion()
{
    const ScratchKey scratch;
    RegistrySettingsStore store(scratch.base());
    for (const char* key : {"R/A/X", "R/B", "R/A/Y/Z"})
        SettingsTree::setString(store, QLatin1String(key), QStringLiteral("v"), QStringLiteral("1"));
    // R also gets a value of its own, so it is a key with both values and subkeys.
    SettingsTree::setString(store, QStringLiteral("R"), QStringLiteral("Old"), QStringLiteral("x"));
    SettingsTree::setString(store, QStringLiteral("Keep"), QStringLiteral("V"), QStringLiteral("z"));
    QStringList names = store.subkeyNames(QStringLiteral("R"));
    // The names are sorted so that the comparison does not depend on the order subkeyNames
    // returns.
    names.sort();
    QCOMPARE(names, (QStringList{"A", "B"}));
    // A missing key lists no subkeys rather than failing.
    QVERIFY(store.subkeyNames(QStringLiteral("Missing")).isEmpty());

    // One key at a time: a key that still has subkeys loses its values and stays.
    store.deleteKey(QStringLiteral("R/A"));
    QVERIFY(scratch.rawKeyExists(QStringLiteral("R/A/Y/Z")));
    store.deleteKey(QStringLiteral("R/B"));
    QVERIFY(!scratch.rawKeyExists(QStringLiteral("R/B")));
    // Deleting a key that does not exist is only required to return.
    store.deleteKey(QStringLiteral("Missing/Key"));

    // deleteTree then removes R together with whatever deleteKey left below it.
    SettingsTree::deleteTree(store, QStringLiteral("R"));
    QVERIFY(!scratch.rawKeyExists(QStringLiteral("R")));
    QVERIFY(!store.keyExists(QStringLiteral("R")));
    // A new store reads Keep, so its survival is checked in the registry itself.
    QCOMPARE(
        SettingsTree::getString(RegistrySettingsStore(scratch.base()), QStringLiteral("Keep"), QStringLiteral("V")),
        QStringLiteral("z"));
}

void RegistrySettingsStoreTest::schemaDefaultsOfAnEmptyTree()
{
    const ScratchKey scratch;
    const RegistrySettingsStore store(scratch.base());
    // The scratch key is empty, so each value here comes from the schema's defaults.
    QVERIFY(Schema::flag(store, Schema::Tray));
    QCOMPARE(Schema::text(store, Schema::HotKey1), QStringLiteral("Ctrl"));
    QCOMPARE(Schema::text(store, Schema::Interval), QStringLiteral("6"));
    // Reading writes nothing.
    QVERIFY(!scratch.rawKeyExists(QStringLiteral("Software")));
}

ORVELLA_TEST(RegistrySettingsStoreTest)
#include "RegistrySettingsStoreTest.moc"
