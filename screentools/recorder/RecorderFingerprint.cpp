/*
 * Turns facts about the system into one text that can be compared with an earlier one.
 * GatherRecorderFingerprintFacts reads the version, the registry, the files and the display;
 * BuildRecorderFingerprint joins the result without touching the system. A source that fails
 * leaves its flag false or its string empty, and the builder writes a shorter or marked section
 * for it instead of failing. Order and separators are part of the text, so changing either makes
 * it differ from texts stored earlier.
 */
#include "screentools/recorder/RecorderFingerprint.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "framework/platform/DynamicApi.h"
#include "framework/vesk/WideFormat.h"

namespace lorva {
namespace {

std::wstring FormatFacts(const FileFacts& facts)
{
    if (!facts.present) {
        return L"missing;";
    }
    wchar_t text[64];
    // A file of 5000 bytes starts with "0:5000:". Four numbers of at most ten digits and four
    // separators make 44 characters, which fit the buffer.
    Vesk::FormatW(text, L"%lu:%lu:%lu:%lu;", static_cast<unsigned long>(facts.sizeHigh),
                     static_cast<unsigned long>(facts.sizeLow), static_cast<unsigned long>(facts.writeLow),
                     static_cast<unsigned long>(facts.writeHigh));
    return text;
}

FileFacts ReadFacts(const std::wstring& path)
{
    FileFacts facts;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // An empty path, which ModulePath returns when it fails, counts as a missing file.
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return facts;
    }
    facts.present = true;
    facts.sizeHigh = data.nFileSizeHigh;
    facts.sizeLow = data.nFileSizeLow;
    facts.writeLow = data.ftLastWriteTime.dwLowDateTime;
    facts.writeHigh = data.ftLastWriteTime.dwHighDateTime;
    return facts;
}

std::wstring ModulePath(HMODULE module)
{
    if (module == nullptr) {
        return std::wstring();
    }
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    // GetModuleFileNameW returns the buffer's size when it had to cut the path, so that length is
    // rejected too.
    if (length == 0 || length >= buffer.size()) {
        return std::wstring();
    }
    return std::wstring(buffer.data(), length);
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    size_t i = 0;
    for (; prefix[i] != L'\0'; ++i) {
        // The length is tested first, so a text shorter than the prefix gives false before it is
        // indexed past its end.
        if (i >= text.size() || std::towlower(text[i]) != std::towlower(prefix[i])) {
            return false;
        }
    }
    return true;
}

// The driver version under HKEY_LOCAL_MACHINE\<key>, at most 512 bytes of it.
std::wstring ReadDriverVersion(const std::wstring& key)
{
    wchar_t value[256] = {};
    // The size is in bytes: 256 characters are 512. A longer value makes the call fail, and the
    // result is then empty.
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"DriverVersion", RRF_RT_REG_SZ, nullptr, value, &bytes) !=
        ERROR_SUCCESS) {
        return std::wstring();
    }
    value[255] = L'\0';
    return value;
}

}  // namespace

std::wstring BuildRecorderFingerprint(const RecorderFingerprintFacts& facts)
{
    // Version 10.0.22631 with revision 3007 begins "v1|10.0.22631|3007|". An unknown version drops
    // its separator as well, while the one after the revision is written in either case.
    std::wstring text = L"v1|";
    wchar_t number[64];
    if (facts.versionKnown) {
        Vesk::FormatW(number, L"%lu.%lu.%lu|", static_cast<unsigned long>(facts.major),
                         static_cast<unsigned long>(facts.minor), static_cast<unsigned long>(facts.build));
        text += number;
    }
    if (facts.updateRevisionKnown) {
        Vesk::FormatW(number, L"%lu", static_cast<unsigned long>(facts.updateRevision));
        text += number;
    }
    text += L"|";
    if (facts.systemFolderKnown) {
        text += FormatFacts(facts.mediaFoundation);
        text += FormatFacts(facts.mediaFoundationReadWrite);
    } else {
        text += L"nosys;nosys;";
    }
    text += FormatFacts(facts.recorder);
    text += L"|";
    if (facts.displayKnown) {
        text += facts.displayDeviceId;
        text += L"|";
        text += facts.driverVersion;
    }
    return text;
}

RecorderFingerprintFacts GatherRecorderFingerprintFacts(HMODULE recorder)
{
    RecorderFingerprintFacts facts;
    if (auto getVersion = DynamicApi::RtlGetVersion()) {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        if (getVersion(&version) == 0) {
            facts.versionKnown = true;
            facts.major = version.dwMajorVersion;
            facts.minor = version.dwMinorVersion;
            facts.build = version.dwBuildNumber;
        }
    }
    DWORD revision = 0;
    DWORD bytes = sizeof(revision);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"UBR",
                     RRF_RT_REG_DWORD, nullptr, &revision, &bytes) == ERROR_SUCCESS) {
        facts.updateRevisionKnown = true;
        facts.updateRevision = revision;
    }
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // 0 means failure, and a buffer that is too small gives the needed size, 260 or more; only 1
    // to 259 means that the folder was written.
    if (length >= 1 && length <= 259) {
        facts.systemFolderKnown = true;
        const std::wstring folder(system, length);
        facts.mediaFoundation = ReadFacts(folder + L"\\mfplat.dll");
        facts.mediaFoundationReadWrite = ReadFacts(folder + L"\\mfreadwrite.dll");
    }
    facts.recorder = ReadFacts(ModulePath(recorder));
    DISPLAY_DEVICEW device = {};
    device.cb = sizeof(device);
    if (EnumDisplayDevicesW(nullptr, 0, &device, 0)) {
        facts.displayKnown = true;
        facts.displayDeviceId = device.DeviceID;
        const std::wstring key = device.DeviceKey;
        constexpr const wchar_t* kMachine = L"\\Registry\\Machine\\";
        if (StartsWithNoCase(key, kMachine)) {
            // DeviceKey is a kernel path, but RegGetValueW wants the part below
            // HKEY_LOCAL_MACHINE: "\Registry\Machine\System\X" becomes "System\X".
            facts.driverVersion = ReadDriverVersion(key.substr(std::wcslen(kMachine)));
        }
    }
    return facts;
}

}  // namespace lorva
