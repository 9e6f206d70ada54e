// The recorder plug-in's capability cache under HKEY_CURRENT_USER\Software\Lorva\RecorderCapsCache: the
// format and audio-mode bit sets found by the last probe of the plug-in build named by the fingerprint.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

inline constexpr const wchar_t* kRecorderCapsCacheKeyPath = L"Software\\Lorva\\RecorderCapsCache";

// Whether a cached pair is consistent: formats below 8; audio modes with bit 0 and no bit above 3;
// without format bit 0 the audio modes are exactly 1.
bool IsValidRecorderCaps(DWORD formats, DWORD audioModes);

// True, with both bit sets, when the cache holds a valid pair for exactly this fingerprint.
bool LoadRecorderCapsCache(const std::wstring& fingerprint, DWORD& formats, DWORD& audioModes);
// Nothing for an empty fingerprint.
void SaveRecorderCapsCache(const std::wstring& fingerprint, DWORD formats, DWORD audioModes);

} // namespace lorva
