#include "support/TestRegistry.h"

namespace lorva::test {

namespace {

std::wstring KeyPath(const wchar_t* subKey)
{
    std::wstring path = kLorvaKeyPath;
    if (subKey != nullptr && *subKey != L'\0') {
        path += L'\\';
        path += subKey;
    }
    return path;
}

void SetValue(const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(subKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

} // namespace

void ClearLorvaKey()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kLorvaKeyPath);
    RegDeleteKeyW(HKEY_CURRENT_USER, kLorvaKeyPath);
}

void WriteDwordValue(const wchar_t* name, DWORD value, const wchar_t* subKey)
{
    SetValue(subKey, name, REG_DWORD, &value, sizeof(value));
}

void WriteStringValue(const wchar_t* name, const std::wstring& text, DWORD type, const wchar_t* subKey)
{
    SetValue(subKey, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void WriteMultiStringValue(const wchar_t* name, const std::vector<std::wstring>& list)
{
    std::wstring data;
    for (const std::wstring& entry : list) {
        data += entry;
        data += L'\0';
    }
    data += L'\0';
    SetValue(nullptr, name, REG_MULTI_SZ, data.data(), static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

void WriteBinaryValue(const wchar_t* name, const void* data, DWORD size)
{
    SetValue(nullptr, name, REG_BINARY, data, size);
}

std::optional<RegValue> ReadValue(const wchar_t* name, const wchar_t* subKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(subKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegValue value;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.data.resize(size);
        status = RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
        value.data.resize(size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

std::optional<DWORD> ReadDwordValue(const wchar_t* name)
{
    std::optional<RegValue> value = ReadValue(name);
    if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) {
        return std::nullopt;
    }
    DWORD number = 0;
    memcpy(&number, value->data.data(), sizeof(number));
    return number;
}

std::optional<std::wstring> ReadStringValue(const wchar_t* name)
{
    std::optional<RegValue> value = ReadValue(name);
    if (!value || value->type != REG_SZ) {
        return std::nullopt;
    }
    std::wstring text(reinterpret_cast<const wchar_t*>(value->data.data()), value->data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') {
        text.pop_back();
    }
    return text;
}

std::optional<std::vector<std::wstring>> ReadMultiStringValue(const wchar_t* name)
{
    std::optional<RegValue> value = ReadValue(name);
    if (!value || value->type != REG_MULTI_SZ) {
        return std::nullopt;
    }
    std::vector<std::wstring> list;
    const wchar_t* chars = reinterpret_cast<const wchar_t*>(value->data.data());
    const size_t count = value->data.size() / sizeof(wchar_t);
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (chars[i] == L'\0') {
            if (i == start) {
                break;
            }
            list.emplace_back(chars + start, i - start);
            start = i + 1;
        }
    }
    return list;
}

} // namespace lorva::test
