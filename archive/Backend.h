// The process-wide binding of 7-Zip's 7z.dll: the search for a usable 64-bit 7z.dll, its three exports,
// the handler table read from it, the extension lists derived from the fixed archive-type table, and the
// host's filter text. Every member runs with the backend lock held (the caller takes it).
#pragma once

#include "archive/Names.h"
#include "archive/SevenZipApi.h"
#include "framework/vesk/CriticalSection.h"

namespace lorva::arch {

struct FormatSignature {
    uint8_t bytes[32];
    uint8_t length;
};

struct ArchiveFormatInfo {
    CRefString name;
    CRefString lowerName;
    GUID classId;
    CGrowArray<CRefString> extensions;
    CGrowArray<FormatSignature> signatures;
    uint32_t signatureOffset;
};

// One row of the fixed table of archive types the plug-in offers.
struct ArchiveTypeRow {
    const wchar_t* extension;
    const wchar_t* handler;
    const wchar_t* inner; // null when none
    bool compound;
};
extern const ArchiveTypeRow kArchiveTypeTable[25];

// A handler to try on a file, with its score (signature 4, extension 2, rar5 1).
struct FormatCandidate {
    GUID classId;
    int format;
    int score;
};

class SevenZipBackend {
public:
    static SevenZipBackend& Instance();

    VeskEx::CCriticalSection& Lock() { return lock_; }

    // 0 when bound, 5 (backend missing) when no candidate binds; a failed search is not repeated
    // until Unbind.
    int32_t Bind();
    void Unbind();

    bool Loaded() const { return loaded_; }
    const CRefString& DllPath() const { return dllPath_; }
    const CRefString& DllVersion() const { return dllVersion_; }
    const CRefString& FilterList() const { return filterList_; }
    CreateObjectFn CreateObject() const { return createObject_; }

    bool IsSupportedExtension(const wchar_t* normalizedExtension) const;
    // The handler whose lower-case name is lowerName, or -1.
    int FindFormat(const wchar_t* lowerName) const;
    const ArchiveFormatInfo& Format(int index) const { return *formats_[index]; }
    int FormatCount() const { return formats_.GetCount(); }

    // Handlers that match the first bytes of a file or its extension, best score first.
    void SelectCandidates(const uint8_t* head, uint32_t headSize, const wchar_t* path,
                          CGrowArray<FormatCandidate>& out) const;

    SevenZipBackend(const SevenZipBackend&) = delete;
    SevenZipBackend& operator=(const SevenZipBackend&) = delete;

private:
    SevenZipBackend() = default;
    // At unload only the table is freed: 7z.dll is not unloaded from inside the loader.
    ~SevenZipBackend() { ClearFormats(); }
    void CollectFormats();
    void ClearFormats();

    VeskEx::CCriticalSection lock_;
    bool loaded_ = false;
    bool tried_ = false;
    HMODULE module_ = nullptr;
    CreateObjectFn createObject_ = nullptr;
    GetNumberOfFormatsFn getNumberOfFormats_ = nullptr;
    GetHandlerProperty2Fn getHandlerProperty2_ = nullptr;
    CRefString dllPath_;
    CRefString dllVersion_;
    CGrowArray<ArchiveFormatInfo*> formats_;
    CRefString filterList_;
    CGrowArray<CRefString> simpleExtensions_;
    CGrowArray<CRefString> compoundExtensions_;
};

// The plug-in's own module, stored by the DLL entry point.
void SetPluginModule(HMODULE module);

// Steps of the search, open for tests.
CRefString GetModuleDirectory(HMODULE module);
CRefString ReadRegistryPath(HKEY root, const wchar_t* key, const wchar_t* value);
bool IsPe64Image(const wchar_t* path);
// Whether the first 64 bytes of a file and the 6 bytes at its header offset describe an x86-64 PE file.
bool IsPe64Header(const uint8_t* dosHeader, uint32_t dosBytes, const uint8_t* peHeader, uint32_t peBytes);
CRefString GetFileVersionString(const wchar_t* path);
void AddDllCandidate(CGrowArray<CRefString>& list, const wchar_t* folderOrFile, bool append);

} // namespace lorva::arch
