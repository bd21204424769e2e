#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Another process's memory, open for reading for as long as the object lives. Reads go page by page, so a
// text that ends right before memory the process cannot read is still read whole.
class ProcessMemory {
public:
    explicit ProcessMemory(unsigned long processId);
    ~ProcessMemory();
    ProcessMemory(const ProcessMemory&) = delete;
    ProcessMemory& operator=(const ProcessMemory&) = delete;

    bool isOpen() const { return m_process != nullptr; }
    // A 32-bit process on a 64-bit system: its addresses are 32 bits wide.
    bool is32Bit() const;

    // The NUL-terminated text at address, NUL excluded. Nothing when the address cannot be read or no NUL
    // comes within maxUnits code units (NUL included): a text cut short would name another file.
    std::optional<std::wstring> readWideText(std::uintptr_t address, std::size_t maxUnits) const;
    std::optional<std::string> readAnsiText(std::uintptr_t address, std::size_t maxUnits) const;

private:
    std::optional<std::string> readUnits(std::uintptr_t address, std::size_t unitSize, std::size_t maxUnits) const;

    void* m_process = nullptr;
};
