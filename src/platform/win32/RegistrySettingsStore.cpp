/*
 * Keeps the settings tree as REG_SZ values under HKEY_CURRENT_USER, optionally below a base key.
 * Each method turns its slash path into a key path through keyPath, then opens the key through the
 * OpenKey guard, or creates it when writing. Registry failures come back as a missing value, an
 * absent key or an empty list, never as an error.
 */
#include "platform/win32/RegistrySettingsStore.h"

#include <windows.h>

#include <vector>

namespace {

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

// Closes the key however the function is left.
class OpenKey {
public:
    // A failed open leaves the handle null, which both the bool test and the destructor check.
    OpenKey(const std::wstring& path, REGSAM access)
    {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~OpenKey()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    explicit operator bool() const { return m_key != nullptr; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

}  // namespace

RegistrySettingsStore::RegistrySettingsStore(const QString& base)
    : m_base(base)
{
}

// For example, base "Software\Orvella" and path "Skins/Blue/" give "Software\Orvella\Skins\Blue".
// An empty base and an empty path give an empty string.
std::wstring RegistrySettingsStore::keyPath(const QString& path) const
{
    QString full = m_base.isEmpty() ? path : m_base + QLatin1Char('\\') + path;
    full.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (full.endsWith(QLatin1Char('\\')))
        full.chop(1);
    while (full.startsWith(QLatin1Char('\\')))
        full.remove(0, 1);
    return wide(full);
}

bool RegistrySettingsStore::keyExists(const QString& path) const
{
    const OpenKey key(keyPath(path), KEY_QUERY_VALUE);
    if (!key)
        return false;
    DWORD subkeys = 0;
    DWORD values = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // A key that opens but holds neither subkeys nor values counts as absent.
    return subkeys > 0 || values > 0;
}

std::optional<QString> RegistrySettingsStore::getString(const QString& path, const QString& name) const
{
    const OpenKey key(keyPath(path), KEY_QUERY_VALUE);
    if (!key)
        return std::nullopt;
    const std::wstring valueName = wide(name);
    // Room for the longest text, its NUL and one character more, which tells an over-long value.
    constexpr DWORD kRoom = (kMaxTextLength + 2) * sizeof(wchar_t);
    std::vector<wchar_t> buffer(kMaxTextLength + 2, L'\0');
    DWORD type = REG_NONE;
    DWORD size = kRoom;
    const LSTATUS status =
        RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    // The stored bytes may or may not end in a NUL; an odd last byte is no character.
    qsizetype length = static_cast<qsizetype>(size / sizeof(wchar_t));
    for (qsizetype i = 0; i < length; ++i)
        if (buffer[static_cast<size_t>(i)] == L'\0') {
            length = i;
            break;
        }
    // Reached when more than 32767 characters come before any NUL: an over-long text is refused
    // rather than cut.
    if (length > kMaxTextLength)
        return std::nullopt;
    return QString::fromWCharArray(buffer.data(), length);
}

void RegistrySettingsStore::setString(const QString& path, const QString& name, const QString& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const std::wstring valueName = wide(name);
    const std::wstring value = wide(text);
    // The size counts the terminating NUL. A failed create or write is not reported to the caller.
    RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

QStringList RegistrySettingsStore::subkeyNames(const QString& path) const
{
    QStringList names;
    const OpenKey key(keyPath(path), KEY_ENUMERATE_SUB_KEYS);
    if (!key)
        return names;
    // A key's name has at most 255 characters.
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // The call overwrites length with the name's size, so it is reset to the buffer's capacity
        // on each pass. The loop ends at ERROR_NO_MORE_ITEMS or at any other error.
        DWORD length = static_cast<DWORD>(std::size(name));
        if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names << QString::fromWCharArray(name, static_cast<qsizetype>(length));
    }
    return names;
}

void RegistrySettingsStore::deleteKey(const QString& path)
{
    const std::wstring full = keyPath(path);
    // An empty path (no base and no path) is refused, so nothing is deleted at the root of
    // HKEY_CURRENT_USER.
    if (full.empty())
        return;
    {
        // The handle is held only within this block, so it is closed before RegDeleteKeyW runs.
        const OpenKey key(full, KEY_QUERY_VALUE | KEY_SET_VALUE);
        if (!key)
            return;
        // Deleting shifts the rest down: always delete the first, until none is left or one resists.
        wchar_t name[16384];
        for (;;) {
            DWORD length = static_cast<DWORD>(std::size(name));
            if (RegEnumValueW(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            if (RegDeleteValueW(key.get(), name) != ERROR_SUCCESS)
                break;
        }
    }
    // Fails, as it should, while subkeys are left: those are the caller's to delete first.
    RegDeleteKeyW(HKEY_CURRENT_USER, full.c_str());
}
