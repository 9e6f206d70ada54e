// The program's registry key as the tests see it: cleared, written and read with plain registry calls,
// independent of the program's own registry code. The ...At forms reach any key (file-type registration
// tests, which run in a private copy of the prefix, read HKEY_CURRENT_USER\Software\Classes and map
// extensions under HKEY_LOCAL_MACHINE).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace lorva::test {

inline constexpr const wchar_t* kLorvaKeyPath = L"Software\\Lorva";

// Deletes HKCU\Software\Lorva with everything below it.
void ClearLorvaKey();

void WriteDwordValue(const wchar_t* name, DWORD value, const wchar_t* subKey = nullptr);
void WriteStringValue(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ,
                      const wchar_t* subKey = nullptr);
void WriteMultiStringValue(const wchar_t* name, const std::vector<std::wstring>& list);
void WriteBinaryValue(const wchar_t* name, const void* data, DWORD size);

struct RegValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    friend bool operator==(const RegValue&, const RegValue&) = default;
};
// A REG_SZ value of the text with its terminating NUL.
RegValue StringRegValue(const std::wstring& text);

// Deletes root\keyPath with everything below it.
void DeleteKeyTree(HKEY root, const std::wstring& keyPath);
// Creates root\keyPath when missing (non-volatile) and sets one value (name null: the unnamed value).
void WriteValueAt(HKEY root, const std::wstring& keyPath, const wchar_t* name, const RegValue& value);
// The raw value, or nothing when it (or the key) is missing.
std::optional<RegValue> ReadValueAt(HKEY root, const std::wstring& keyPath, const wchar_t* name);

// One value found under a key: the full path of its key below the root, its name ("" for the unnamed
// value) and its type and bytes.
struct RegEntry {
    std::wstring keyPath;
    std::wstring name;
    RegValue value;
    friend bool operator==(const RegEntry&, const RegEntry&) = default;
    friend auto operator<=>(const RegEntry& a, const RegEntry& b)
    {
        if (auto order = a.keyPath <=> b.keyPath; order != 0) {
            return order;
        }
        return a.name <=> b.name;
    }
};
// Whether anything under a key was written: the key (created when missing) with its subkeys watched by
// RegNotifyChangeKeyValue from construction on, for any value set and any key added or removed. A write
// of the same bytes counts too, so it shows that a value was left alone.
class RegistryWriteWatch {
public:
    RegistryWriteWatch(HKEY root, const std::wstring& keyPath);
    ~RegistryWriteWatch();
    RegistryWriteWatch(const RegistryWriteWatch&) = delete;
    RegistryWriteWatch& operator=(const RegistryWriteWatch&) = delete;

    bool Watching() const { return event_ != nullptr; }
    bool SawWrite() const;

private:
    HKEY key_ = nullptr;
    HANDLE event_ = nullptr;
};

// Every value of root\keyPath and of all keys below it, sorted by key path and name; empty when the key
// is missing.
std::vector<RegEntry> ReadKeyTree(HKEY root, const std::wstring& keyPath);
// The raw value, or nothing when it (or the key) is missing.
std::optional<RegValue> ReadValue(const wchar_t* name, const wchar_t* subKey = nullptr);
// A REG_DWORD of 4 bytes, else nothing.
std::optional<DWORD> ReadDwordValue(const wchar_t* name);
// A REG_SZ, else nothing.
std::optional<std::wstring> ReadStringValue(const wchar_t* name);
// A REG_MULTI_SZ split at its NULs, else nothing.
std::optional<std::vector<std::wstring>> ReadMultiStringValue(const wchar_t* name);

} // namespace lorva::test
