// The program's registry key as the tests see it: cleared, written and read with plain registry calls,
// independent of the program's own registry code.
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
};
// The raw value, or nothing when it (or the key) is missing.
std::optional<RegValue> ReadValue(const wchar_t* name, const wchar_t* subKey = nullptr);
// A REG_DWORD of 4 bytes, else nothing.
std::optional<DWORD> ReadDwordValue(const wchar_t* name);
// A REG_SZ, else nothing.
std::optional<std::wstring> ReadStringValue(const wchar_t* name);
// A REG_MULTI_SZ split at its NULs, else nothing.
std::optional<std::vector<std::wstring>> ReadMultiStringValue(const wchar_t* name);

} // namespace lorva::test
