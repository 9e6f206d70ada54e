/*
 * Wraps plain registry calls for tests. The short forms take a subkey of the Lorva key, which
 * KeyPath turns into a full path under HKEY_CURRENT_USER, while the forms with a root reach any
 * key. Writes end in the SetValue that takes a root, single reads in ReadValueAt, and the typed
 * readers check the stored type before decoding. ReadKeyTree takes a sorted snapshot of a tree
 * that can be compared with a later one, and RegistryWriteWatch reports writes that leave the
 * contents equal.
 */
#include "support/TestRegistry.h"

#include <algorithm>

namespace lorva::test {

namespace {

// A null or empty subKey means the Lorva key itself, so no trailing backslash is added.
std::wstring KeyPath(const wchar_t* subKey)
{
    std::wstring path = kLorvaKeyPath;
    if (subKey != nullptr && *subKey != L'\0') {
        path += L'\\';
        path += subKey;
    }
    return path;
}

// Creates the key when it is missing. Failures are not reported to the caller, so a test learns of
// them only by reading the value back.
void SetValue(HKEY root, const std::wstring& keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void SetValue(const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    SetValue(HKEY_CURRENT_USER, KeyPath(subKey), name, type, data, size);
}

// Appends the values of this key, then those of its subkeys, depth first. A key that cannot be
// opened adds nothing, which is how a missing tree ends up as an empty list.
void CollectKeyTree(HKEY root, const std::wstring& keyPath, std::vector<RegEntry>& entries)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    std::vector<std::wstring> subKeys;
    for (DWORD index = 0;; ++index) {
        // Key names have at most 255 characters, so 256 leaves room for the NUL.
        wchar_t name[256];
        DWORD nameChars = 256;
        if (RegEnumKeyExW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        subKeys.emplace_back(name, nameChars);
    }
    for (DWORD index = 0;; ++index) {
        // Value names have at most 16383 characters, plus the NUL.
        wchar_t name[16384];
        DWORD nameChars = 16384;
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegEnumValueW(key, index, name, &nameChars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            break;
        }
        RegEntry entry;
        entry.keyPath = keyPath;
        entry.name.assign(name, nameChars);
        entry.value.type = type;
        entry.value.data.resize(size);
        // The first call replaced the buffer size with the length of the name, so it has to be
        // reset before the buffer is used again.
        nameChars = 16384;
        if (RegEnumValueW(key, index, name, &nameChars, nullptr, &type, entry.value.data.data(), &size) ==
            ERROR_SUCCESS) {
            // The second call reports the bytes it really stored, which may be fewer than first
            // announced.
            entry.value.data.resize(size);
            entries.push_back(std::move(entry));
        }
    }
    // Closed before descending, so only one key is open at a time however deep the tree is.
    RegCloseKey(key);
    for (const std::wstring& subKey : subKeys) {
        CollectKeyTree(root, keyPath + L"\\" + subKey, entries);
    }
}

} // namespace

RegValue StringRegValue(const std::wstring& text)
{
    RegValue value;
    value.type = REG_SZ;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // The size is in bytes and includes the NUL: "ab" gives 6.
    value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
    return value;
}

void DeleteKeyTree(HKEY root, const std::wstring& keyPath)
{
    // RegDeleteKeyW refuses a key that still has subkeys, so the contents go first. Both results
    // are ignored, which makes deleting a missing key harmless.
    RegDeleteTreeW(root, keyPath.c_str());
    RegDeleteKeyW(root, keyPath.c_str());
}

void WriteValueAt(HKEY root, const std::wstring& keyPath, const wchar_t* name, const RegValue& value)
{
    SetValue(root, keyPath, name, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
}

std::vector<RegEntry> ReadKeyTree(HKEY root, const std::wstring& keyPath)
{
    std::vector<RegEntry> entries;
    CollectKeyTree(root, keyPath, entries);
    // Enumeration order is not fixed, so sorting is what makes two snapshots comparable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

RegistryWriteWatch::RegistryWriteWatch(HKEY root, const std::wstring& keyPath)
{
    // The key is created before the watch is set, so its own creation is not counted as a write.
    if (RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, 0, KEY_NOTIFY, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
        key_ = nullptr;
        return;
    }
    // Manual reset, so the event stays set after the first change and SawWrite can be asked
    // repeatedly. The notification itself fires once and is not renewed.
    event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event_ != nullptr &&
        RegNotifyChangeKeyValue(key_, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, event_, TRUE) !=
            ERROR_SUCCESS) {
        CloseHandle(event_);
        event_ = nullptr;
    }
}

RegistryWriteWatch::~RegistryWriteWatch()
{
    // Closing a watched key signals its event, so the key goes first, while the event handle is
    // still valid.
    if (key_ != nullptr) {
        RegCloseKey(key_);
    }
    if (event_ != nullptr) {
        CloseHandle(event_);
    }
}

bool RegistryWriteWatch::SawWrite() const
{
    // A zero wait only looks at the state. Without a working watch the answer is false too, so
    // check Watching before relying on it.
    return event_ != nullptr && WaitForSingleObject(event_, 0) == WAIT_OBJECT_0;
}

void ClearLorvaKey()
{
    DeleteKeyTree(HKEY_CURRENT_USER, kLorvaKeyPath);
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
    // Each string ends in a NUL and one more ends the list: "a" and "bc" become 6 characters, 12
    // bytes. An empty entry would look like that end to ReadMultiStringValue.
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
    return ReadValueAt(HKEY_CURRENT_USER, KeyPath(subKey), name);
}

std::optional<RegValue> ReadValueAt(HKEY root, const std::wstring& keyPath, const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegValue value;
    DWORD size = 0;
    // With no buffer the call only reports type and size. If the value grows before the second
    // call, that one fails and the result is nothing.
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
    // Stored strings may or may not carry a NUL, so all trailing ones are dropped.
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
            // A NUL right at the start of a string is the list's end. For "a", "bc" the strings
            // are cut at 1 and 4, and the NUL at 5 stops the loop.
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
