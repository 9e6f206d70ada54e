// Registry values of the program: a scoped key handle and the read and write routines that the settings
// record, the recorder capability cache and file-type registration share. Reads take the current value
// and return it unchanged on any error; the settings' write errors are ignored (the caller has nothing to
// do about them), while RegSetValueIfChanged reports its error, because registration stops at the first.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lorva {

// Owns an open registry key and closes it on destruction.
class RegKey {
public:
    RegKey() = default;
    ~RegKey() { Close(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    RegKey(RegKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
    RegKey& operator=(RegKey&& other) noexcept;

    // RegOpenKeyExW; false (and no key) on failure.
    bool Open(HKEY root, const wchar_t* path, REGSAM access);
    // RegCreateKeyExW, non-volatile; false (and no key) on failure, with its error in *error when
    // error is non-null.
    bool Create(HKEY root, const wchar_t* path, REGSAM access, LONG* error = nullptr);
    void Close();

    HKEY Get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    HKEY key_ = nullptr;
};

// Closes *key when it is open and sets it to null, so that a second call does nothing.
void CloseRegKey(HKEY* key);

// Writes one value under root\subKey (the key created when missing; name null or empty for the key's
// unnamed value) only when it differs from what is stored: a missing value, another type, another size
// or other bytes. Sets *changed when it wrote and never clears it, so one flag collects a series of
// writes. Returns 0 or the Win32 error of creating the key or of the write.
LONG RegSetValueIfChanged(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data,
                          DWORD size, bool* changed);

// Up to 4 bytes of the value, whatever its type, over the bytes of the current value.
DWORD RegReadDword(HKEY key, const wchar_t* name, DWORD current);
int RegReadInt(HKEY key, const wchar_t* name, int current);
bool RegReadBool(HKEY key, const wchar_t* name, bool current);
void RegWriteDword(HKEY key, const wchar_t* name, DWORD value);
void RegWriteInt(HKEY key, const wchar_t* name, int value);
void RegWriteBool(HKEY key, const wchar_t* name, bool value);

// Texts of up to 512 characters (1024 bytes) of any type; the text ends at its first NUL.
constexpr DWORD kRegStringMaxBytes = 1024;
std::wstring RegReadString(HKEY key, const wchar_t* name, const std::wstring& current);
void RegWriteString(HKEY key, const wchar_t* name, const std::wstring& text);

// Integers as one REG_SZ of comma-separated decimal numbers.
std::vector<int> RegReadIntList(HKEY key, const wchar_t* name);
void RegWriteIntList(HKEY key, const wchar_t* name, const std::vector<int>& list);
std::vector<int> ParseIntList(const std::wstring& text);
std::wstring FormatIntList(const std::vector<int>& list);

// A REG_MULTI_SZ list; an empty list (or one of empty entries only) deletes the value.
std::vector<std::wstring> RegReadMultiString(HKEY key, const wchar_t* name);
void RegWriteMultiString(HKEY key, const wchar_t* name, const std::vector<std::wstring>& list);

void RegDeleteValueIgnoringErrors(HKEY key, const wchar_t* name);

} // namespace lorva
