/*
 * Opens another process by id for reading and reads NUL-terminated text from it; the handle closes
 * with the object. readUnits() copies page-sized chunks and scans each new whole unit for all
 * zeros, and the two text readers call it with wchar_t or single-byte units.
 */
#include "player/win32/ProcessMemory.h"

#include <algorithm>
#include <cstring>

#include <windows.h>

ProcessMemory::ProcessMemory(unsigned long processId)
{
    // Id 0 leaves the handle null, so every read returns nothing.
    if (processId != 0)
        m_process = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
}

ProcessMemory::~ProcessMemory()
{
    if (m_process)
        CloseHandle(m_process);
}

bool ProcessMemory::is32Bit() const
{
    BOOL wow64 = FALSE;
    return m_process && IsWow64Process(m_process, &wow64) && wow64;
}

std::optional<std::string> ProcessMemory::readUnits(std::uintptr_t address, std::size_t unitSize,
                                                    std::size_t maxUnits) const
{
    // The last test keeps maxUnits * unitSize from overflowing; the next one keeps address +
    // maxBytes in range.
    if (!m_process || address == 0 || unitSize == 0 || maxUnits == 0 || maxUnits > SIZE_MAX / unitSize)
        return std::nullopt;
    const std::size_t maxBytes = maxUnits * unitSize;
    if (address > UINTPTR_MAX - maxBytes)
        return std::nullopt;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize > 0 ? system.dwPageSize : 4096;

    // One page at a time: a read that reaches into an unreadable page fails as a whole, even when the NUL
    // lies before it.
    std::string bytes;
    std::size_t scanned = 0;
    while (bytes.size() < maxBytes) {
        const std::uintptr_t at = address + bytes.size();
        // With 4096-byte pages and address 0x1FF0, the first chunk is 16 bytes, up to the page
        // end; then come whole pages, the last cut to what is left of maxBytes.
        const std::size_t chunk = std::min(page - at % page, maxBytes - bytes.size());
        const std::size_t start = bytes.size();
        bytes.resize(start + chunk);
        SIZE_T read = 0;
        if (!ReadProcessMemory(m_process, reinterpret_cast<LPCVOID>(at), bytes.data() + start, chunk, &read) ||
            read != chunk)
            return std::nullopt;
        // scanned carries over between chunks, so each unit is tested once, and a unit split
        // across two chunks waits until its second half is read.
        for (; scanned + unitSize <= bytes.size(); scanned += unitSize) {
            const char* unit = bytes.data() + scanned;
            if (std::all_of(unit, unit + unitSize, [](char value) { return value == 0; })) {
                bytes.resize(scanned);
                return bytes;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::wstring> ProcessMemory::readWideText(std::uintptr_t address, std::size_t maxUnits) const
{
    const auto bytes = readUnits(address, sizeof(wchar_t), maxUnits);
    if (!bytes)
        return std::nullopt;
    std::wstring text(bytes->size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes->data(), text.size() * sizeof(wchar_t));
    return text;
}

std::optional<std::string> ProcessMemory::readAnsiText(std::uintptr_t address, std::size_t maxUnits) const
{
    return readUnits(address, 1, maxUnits);
}
