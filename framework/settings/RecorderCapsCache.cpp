/*
 * Keeps the result of a recorder probe in the registry and hands it back only while the
 * fingerprint still matches. Loading checks the fingerprint first, then reads both bit sets with
 * strict type and size checks, then tests them as a pair. A failure at any of these steps reads as
 * no cache, and the caller's variables stay untouched.
 */
#include "framework/settings/RecorderCapsCache.h"

#include <vector>

#include "framework/settings/Registry.h"

namespace lorva {

namespace {

// Stricter than RegReadDword, which accepts other types and shorter data; value is written only on
// success.
bool ReadExactDword(HKEY key, const wchar_t* name, DWORD& value)
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(DWORD)) {
        return false;
    }
    value = data;
    return true;
}

bool FingerprintMatches(HKEY key, const std::wstring& fingerprint)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, L"Fingerprint", nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size < 2) {
        return false;
    }
    // The extra zero element ends the text even if the stored string lacks its NUL: 10 bytes give
    // 6 elements, of which the query fills at most 5.
    std::vector<wchar_t> buffer(static_cast<size_t>(size) / 2 + 1, L'\0');
    DWORD readSize = size;
    if (RegQueryValueExW(key, L"Fingerprint", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &readSize) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    return fingerprint == buffer.data();
}

} // namespace

// For example, formats 2 passes with audio modes 1 but not with 3, while formats 1 accepts both.
bool IsValidRecorderCaps(DWORD formats, DWORD audioModes)
{
    if (formats >= 8 || (audioModes & 1u) == 0 || (audioModes & ~0xFu) != 0) {
        return false;
    }
    return (formats & 1u) != 0 || audioModes == 1;
}

bool LoadRecorderCapsCache(const std::wstring& fingerprint, DWORD& formats, DWORD& audioModes)
{
    if (fingerprint.empty()) {
        return false;
    }
    RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRecorderCapsCacheKeyPath, KEY_READ) || !FingerprintMatches(key.Get(), fingerprint)) {
        return false;
    }
    // Read into locals so that a bad second value cannot leave the caller with half a pair.
    DWORD readFormats = 0;
    DWORD readAudio = 0;
    if (!ReadExactDword(key.Get(), L"Formats", readFormats) || !ReadExactDword(key.Get(), L"AudioModes", readAudio) ||
        !IsValidRecorderCaps(readFormats, readAudio)) {
        return false;
    }
    formats = readFormats;
    audioModes = readAudio;
    return true;
}

// The pair is stored as given; IsValidRecorderCaps is applied on loading.
void SaveRecorderCapsCache(const std::wstring& fingerprint, DWORD formats, DWORD audioModes)
{
    if (fingerprint.empty()) {
        return;
    }
    RegKey key;
    if (!key.Create(HKEY_CURRENT_USER, kRecorderCapsCacheKeyPath, KEY_ALL_ACCESS)) {
        return;
    }
    RegWriteString(key.Get(), L"Fingerprint", fingerprint);
    RegWriteDword(key.Get(), L"Formats", formats);
    RegWriteDword(key.Get(), L"AudioModes", audioModes);
}

} // namespace lorva
