// The fingerprint that keys the recorder's capability cache: the Windows version and update revision,
// the Media Foundation files, the recorder plug-in's own file and the primary display driver. Any change
// of one of them makes the cached capabilities invalid. The text is a pure function of the facts, so
// that it can be checked here for facts that only Windows has; gathering them is a thin layer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace lorva {

// A file's size and last-write time, or nothing when its attributes could not be read.
struct FileFacts {
    bool present = false;
    uint32_t sizeHigh = 0;
    uint32_t sizeLow = 0;
    uint32_t writeLow = 0;
    uint32_t writeHigh = 0;
};

struct RecorderFingerprintFacts {
    bool versionKnown = false;  // RtlGetVersion exists and succeeded
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    bool updateRevisionKnown = false;  // the UBR value is present
    uint32_t updateRevision = 0;
    bool systemFolderKnown = false;  // the system folder has 1 to 259 characters
    FileFacts mediaFoundation;       // mfplat.dll
    FileFacts mediaFoundationReadWrite;  // mfreadwrite.dll
    FileFacts recorder;              // the loaded plug-in's own file
    bool displayKnown = false;       // the first display device could be enumerated
    std::wstring displayDeviceId;
    std::wstring driverVersion;      // empty when missing or the device key is not under HKLM
};

// "v1|" major.minor.build "|" (when known) UBR (when known) "|" the two Media Foundation files' facts (or
// "nosys;nosys;") the recorder's facts "|" and, with a display, its id, "|" and the driver version.
// A file's facts are "sizeHigh:sizeLow:writeLow:writeHigh;" or "missing;".
std::wstring BuildRecorderFingerprint(const RecorderFingerprintFacts& facts);

// The facts of this system, with the recorder library's own path.
RecorderFingerprintFacts GatherRecorderFingerprintFacts(HMODULE recorder);

}  // namespace lorva
