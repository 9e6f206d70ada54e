/*
 * Wraps registry keys and typed values for the settings code. Readers take the caller's current
 * value and return it when the query fails, so a missing setting keeps its default; the list
 * readers return an empty list instead. The plain writers report no errors, while
 * RegSetValueIfChanged returns a status and skips a write that would change nothing. Integer lists
 * travel as comma-separated text through the string functions, and booleans and ints through the
 * DWORD ones.
 */
#include "framework/settings/Registry.h"

#include <cstdlib>
#include <cstring>

namespace lorva {

// Closes the key held so far before taking the other's, and nulls the source so that the handle
// has one owner. The self test keeps a self-move from closing the key.
RegKey& RegKey::operator=(RegKey&& other) noexcept
{
    if (this != &other) {
        Close();
        key_ = other.key_;
        other.key_ = nullptr;
    }
    return *this;
}

// The old key is closed first, so after a failed open the object holds none, not the previous key.
bool RegKey::Open(HKEY root, const wchar_t* path, REGSAM access)
{
    Close();
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, access, &key) != ERROR_SUCCESS) {
        return false;
    }
    key_ = key;
    return true;
}

// Opens the key if it exists, otherwise creates it. A non-null error receives the status on
// success as well as on failure.
bool RegKey::Create(HKEY root, const wchar_t* path, REGSAM access, LONG* error)
{
    Close();
    HKEY key = nullptr;
    const LONG status =
        RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    if (error != nullptr) {
        *error = status;
    }
    if (status != ERROR_SUCCESS) {
        return false;
    }
    key_ = key;
    return true;
}

void RegKey::Close()
{
    CloseRegKey(&key_);
}

// Nulls the caller's handle after closing, which makes a second call harmless.
void CloseRegKey(HKEY* key)
{
    if (key != nullptr && *key != nullptr) {
        RegCloseKey(*key);
        *key = nullptr;
    }
}

namespace {

// Whether the stored value already has this type and exactly these bytes. The read uses a buffer of the
// new data's size, so a longer stored value fails to fit (ERROR_MORE_DATA) and counts as different.
bool StoredValueEquals(HKEY key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    std::vector<BYTE> stored(size);
    DWORD storedType = REG_NONE;
    DWORD storedSize = size;
    // For size 0 the null buffer makes this a size query: it succeeds for a longer stored value
    // too, and the size comparison below then tells them apart.
    if (RegQueryValueExW(key, name, nullptr, &storedType, size > 0 ? stored.data() : nullptr, &storedSize) !=
        ERROR_SUCCESS) {
        return false;
    }
    return storedType == type && storedSize == size && (size == 0 || std::memcmp(stored.data(), data, size) == 0);
}

} // namespace

// Creates the subkey if it is absent, even before the value is compared. changed is only ever set
// to true, so the caller must initialise it and can pass the same flag through several calls to
// learn whether one of them wrote.
LONG RegSetValueIfChanged(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data,
                          DWORD size, bool* changed)
{
    if (size > 0 && data == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    RegKey key;
    LONG status = ERROR_SUCCESS;
    // Query access is needed for the comparison, set access for the write.
    if (!key.Create(root, subKey, KEY_SET_VALUE | KEY_QUERY_VALUE, &status)) {
        return status;
    }
    if (StoredValueEquals(key.Get(), name, type, data, size)) {
        return ERROR_SUCCESS;
    }
    status = RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size);
    if (status == ERROR_SUCCESS && changed != nullptr) {
        *changed = true;
    }
    return status;
}

// The type is not checked. Data longer than four bytes does not fit and gives current back.
DWORD RegReadDword(HKEY key, const wchar_t* name, DWORD current)
{
    // A shorter value (a REG_BINARY of two bytes, say) replaces only the first bytes of the current one.
    DWORD buffer = current;
    DWORD size = sizeof(buffer);
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&buffer), &size) != ERROR_SUCCESS) {
        return current;
    }
    return buffer;
}

int RegReadInt(HKEY key, const wchar_t* name, int current)
{
    // The casts keep the bit pattern, so -1 is stored as 0xFFFFFFFF and comes back as -1.
    return static_cast<int>(RegReadDword(key, name, static_cast<DWORD>(current)));
}

bool RegReadBool(HKEY key, const wchar_t* name, bool current)
{
    return RegReadDword(key, name, current ? 1u : 0u) != 0;
}

void RegWriteDword(HKEY key, const wchar_t* name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void RegWriteInt(HKEY key, const wchar_t* name, int value)
{
    RegWriteDword(key, name, static_cast<DWORD>(value));
}

void RegWriteBool(HKEY key, const wchar_t* name, bool value)
{
    RegWriteDword(key, name, value ? 1u : 0u);
}

// Accepts any value type. Data above kRegStringMaxBytes fails the query and yields current, not a
// shortened text.
std::wstring RegReadString(HKEY key, const wchar_t* name, const std::wstring& current)
{
    constexpr size_t chars = kRegStringMaxBytes / sizeof(wchar_t);
    wchar_t buffer[chars] = {};
    DWORD size = kRegStringMaxBytes;
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
        return current;
    }
    // Registry strings may lack a terminator, so the length search is bounded by the buffer; the
    // text ends at the first NUL.
    return std::wstring(buffer, wcsnlen(buffer, chars));
}

void RegWriteString(HKEY key, const wchar_t* name, const std::wstring& text)
{
    // The terminating NUL belongs to REG_SZ data: "abc" takes 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (bytes > MAXDWORD) {
        return;
    }
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(bytes));
}

// Empty pieces are skipped and pieces without a leading number become 0: "3,,x" gives 3 and 0.
std::vector<int> ParseIntList(const std::wstring& text)
{
    std::vector<int> list;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) {
            comma = text.size();
        }
        if (comma > start) {
            const std::wstring piece = text.substr(start, comma - start);
            list.push_back(_wtoi(piece.c_str()));
        }
        // After the last piece this is size + 1, which ends the loop; an empty text passes through
        // once and adds nothing.
        start = comma + 1;
    }
    return list;
}

// An empty list gives an empty text, which ParseIntList turns back into an empty list.
std::wstring FormatIntList(const std::vector<int>& list)
{
    std::wstring text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            text += L',';
        }
        text += std::to_wstring(list[i]);
    }
    return text;
}

std::vector<int> RegReadIntList(HKEY key, const wchar_t* name)
{
    return ParseIntList(RegReadString(key, name, std::wstring()));
}

void RegWriteIntList(HKEY key, const wchar_t* name, const std::vector<int>& list)
{
    RegWriteString(key, name, FormatIntList(list));
}

// Queries the size first, then the data. A value that grows between the two calls fails the second
// and yields an empty list.
std::vector<std::wstring> RegReadMultiString(HKEY key, const wchar_t* name)
{
    std::vector<std::wstring> list;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_MULTI_SZ ||
        size < 4) {
        return list;
    }
    // Two spare NULs after the data, so a list that lacks its terminators still ends.
    const size_t chars = static_cast<size_t>(size) / 2 + 2;
    std::vector<wchar_t> buffer(chars, L'\0');
    DWORD readSize = size;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &readSize) !=
            ERROR_SUCCESS ||
        type != REG_MULTI_SZ) {
        return list;
    }
    const size_t dataChars = static_cast<size_t>(readSize) / 2;
    size_t pos = 0;
    while (pos < dataChars) {
        // Steps from string to string until an empty one or the end of the data. For "a", "bc" (6
        // characters with terminators) pos goes 0, 2, 5, where the length is 0.
        const size_t length = wcsnlen(buffer.data() + pos, chars - pos);
        if (length == 0) {
            break;
        }
        list.emplace_back(buffer.data() + pos, length);
        pos += length + 1;
    }
    return list;
}

void RegWriteMultiString(HKEY key, const wchar_t* name, const std::vector<std::wstring>& list)
{
    std::wstring data;
    for (const std::wstring& entry : list) {
        // An empty string marks the end of a REG_MULTI_SZ, so writing one would hide the entries
        // after it.
        if (!entry.empty()) {
            data += entry;
            data += L'\0';
        }
    }
    // With no entries left the value is deleted, which RegReadMultiString reads back as an empty
    // list.
    if (data.empty()) {
        RegDeleteValueIgnoringErrors(key, name);
        return;
    }
    // The second NUL closes the list: "a", "bc" becomes 6 characters, 12 bytes.
    data += L'\0';
    const size_t bytes = data.size() * sizeof(wchar_t);
    if (bytes > MAXDWORD) {
        return;
    }
    RegSetValueExW(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(bytes));
}

// A value that does not exist is as good as deleted, so the result is dropped.
void RegDeleteValueIgnoringErrors(HKEY key, const wchar_t* name)
{
    RegDeleteValueW(key, name);
}

} // namespace lorva
