// Finding and binding 7z.dll, and the handler table, extension lists and filter text derived from it.
#include "archive/Backend.h"

#include "archive/PluginHeap.h"
#include "archive/TempDirs.h"

#include <cwchar>

namespace lorva::arch {

namespace {

// Finds a 64-bit 7z.dll, loads it and turns the handlers it reports into the tables that decide
// what the plug-in offers and which handlers to try on a file. Bind gathers candidate paths and
// keeps the first that loads with all three exports, then CollectFormats reads the handler
// properties and derives the extension lists and filter text. The lookups and SelectCandidates
// only read those tables, so they find nothing before a successful Bind or after Unbind.
// SetPluginModule has to run before Bind, since a null module stands for the host executable and
// the plug-in's own folder would not be searched.
HMODULE g_pluginModule = nullptr;

constexpr const wchar_t* kSevenZipKey = L"SOFTWARE\\7-Zip";

// The one place the plug-in looks up functions by name: the exports of 7z.dll.
template <typename Fn>
Fn LookupExport(HMODULE module, const char* name)
{
    // A missing export yields null, which Bind checks. Nothing verifies Fn against the real
    // function, so its signature and calling convention must match the export exactly.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

// An extension may have several rows: "rar" is offered if either the rar or the rar5 handler
// exists. The inner handler unpacks to the tar, and compound marks extensions that themselves
// contain a dot, so "tar.gz" is compound but "tgz" is not. Row order becomes filter order. The
// bound must equal the number of rows, because spare rows would hold null pointers that
// CollectFormats would read.
const ArchiveTypeRow kArchiveTypeTable[25] = {
    {L"zip", L"zip", nullptr, false},        {L"cbz", L"zip", nullptr, false},
    {L"7z", L"7z", nullptr, false},          {L"cb7", L"7z", nullptr, false},
    {L"rar", L"rar", nullptr, false},        {L"rar", L"rar5", nullptr, false},
    {L"cbr", L"rar", nullptr, false},        {L"cbr", L"rar5", nullptr, false},
    {L"cab", L"cab", nullptr, false},        {L"tar", L"tar", nullptr, false},
    {L"tar.gz", L"tar", L"gzip", true},      {L"tgz", L"tar", L"gzip", false},
    {L"tar.bz2", L"tar", L"bzip2", true},    {L"tbz2", L"tar", L"bzip2", false},
    {L"tbz", L"tar", L"bzip2", false},       {L"tar.xz", L"tar", L"xz", true},
    {L"txz", L"tar", L"xz", false},          {L"tar.zst", L"tar", L"zstd", true},
    {L"tzst", L"tar", L"zstd", false},       {L"tar.lzma", L"tar", L"lzma", true},
    {L"tlz", L"tar", L"lzma", false},        {L"tar.7z", L"tar", L"7z", true},
    {L"tar.zip", L"tar", L"zip", true},      {L"tar.rar", L"tar", L"rar", true},
    {L"tar.rar", L"tar", L"rar5", true},
};

void SetPluginModule(HMODULE module)
{
    g_pluginModule = module;
}

// The object is built on the first call, and the language makes that initialisation thread-safe.
// Later use still needs Lock().
SevenZipBackend& SevenZipBackend::Instance()
{
    static SevenZipBackend backend;
    return backend;
}

// Keeps the trailing backslash: "C:\App\a.dll" has its last slash at index 6, so seven characters,
// "C:\App\", are returned. A null module gives the folder of the host executable.
CRefString GetModuleDirectory(HMODULE module)
{
    wchar_t path[520] = {};
    const DWORD length = GetModuleFileNameW(module, path, 520);
    CRefString folder;
    // A path that does not fit is cut and reported as 520, so 519 is the longest complete one. The
    // empty result is then ignored by AddDllCandidate.
    if (length < 1 || length > 519) {
        return folder;
    }
    int lastSlash = -1;
    for (DWORD i = 0; i < length; ++i) {
        if (path[i] == L'\\') {
            lastSlash = static_cast<int>(i);
        }
    }
    if (lastSlash >= 0) {
        folder.Assign(lastSlash + 1, path);
    }
    return folder;
}

// Queries twice, first for type and size, then for the data, and returns an empty string on any
// failure. KEY_WOW64_64KEY selects the 64-bit registry view.
CRefString ReadRegistryPath(HKEY root, const wchar_t* key, const wchar_t* value)
{
    CRefString result;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) {
        return result;
    }
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(opened, value, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && bytes > 1 && bytes < 0x10000) {
        // Registry strings need not be stored with a terminator. The four extra zeroed bytes
        // supply one, even after an odd byte count.
        const DWORD room = bytes + 4;
        auto* buffer = static_cast<wchar_t*>(std::calloc(1, room));
        if (buffer != nullptr) {
            // If the value has grown since the first query, this call fails instead of overrunning
            // the buffer, and the result stays empty.
            DWORD got = bytes;
            if (RegQueryValueExW(opened, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &got) ==
                    ERROR_SUCCESS &&
                (type == REG_SZ || type == REG_EXPAND_SZ)) {
                if (type == REG_EXPAND_SZ) {
                    wchar_t expanded[520] = {};
                    const DWORD need = ExpandEnvironmentStringsW(buffer, expanded, 520);
                    // The returned count includes the terminator, so 520 still fits; a larger
                    // count means the text was not fully expanded.
                    if (need >= 1 && need <= 520) {
                        result = expanded;
                    }
                } else {
                    result = buffer;
                }
            }
            std::free(buffer);
        }
    }
    RegCloseKey(opened);
    return result;
}

bool IsPe64Header(const uint8_t* dos, uint32_t dosBytes, const uint8_t* pe, uint32_t peBytes)
{
    if (dos == nullptr || dosBytes < 64 || dos[0] != 'M' || dos[1] != 'Z') {
        return false;
    }
    // The last four bytes of the DOS header hold the little-endian offset of the PE header: 80 00
    // 00 00 gives 128. Values from 0x80000000 up turn negative in the cast and are rejected below.
    const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(dos[60]) | (uint32_t(dos[61]) << 8) |
                                                (uint32_t(dos[62]) << 16) | (uint32_t(dos[63]) << 24));
    if (offset <= 0 || pe == nullptr || peBytes < 6) {
        return false;
    }
    if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) {
        return false;
    }
    // The machine field follows the four signature bytes. Bytes 64 86 give 0x8664, which is
    // x86-64; an x86 or ARM64 library fails here.
    const uint16_t machine = static_cast<uint16_t>(pe[4] | (pe[5] << 8));
    return machine == 0x8664;
}

bool IsPe64Image(const wchar_t* path)
{
    // Full sharing lets the check succeed while another process has the library open.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    uint8_t dos[64] = {};
    uint8_t pe[6] = {};
    DWORD got = 0;
    DWORD peGot = 0;
    bool ok = ReadFile(file, dos, 64, &got, nullptr) && got == 64 && dos[0] == 'M' && dos[1] == 'Z';
    if (ok) {
        const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(dos[60]) | (uint32_t(dos[61]) << 8) |
                                                    (uint32_t(dos[62]) << 16) | (uint32_t(dos[63]) << 24));
        LARGE_INTEGER at;
        at.QuadPart = offset;
        // Seeking past the end of a file succeeds and the read then returns fewer bytes, so
        // IsPe64Header gets peGot and rejects anything under 6.
        ok = offset > 0 && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
             ReadFile(file, pe, 6, &peGot, nullptr);
    }
    CloseHandle(file);
    return ok && IsPe64Header(dos, got, pe, peGot);
}

// Prefers the version text of the first listed language and falls back to the numeric version;
// empty when the file has no version resource.
CRefString GetFileVersionString(const wchar_t* path)
{
    CRefString result;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        return result;
    }
    void* block = std::malloc(size);
    if (block == nullptr) {
        return result;
    }
    if (GetFileVersionInfoW(path, 0, size, block)) {
        void* translation = nullptr;
        UINT translationBytes = 0;
        if (VerQueryValueW(block, L"\\VarFileInfo\\Translation", &translation, &translationBytes) &&
            translation != nullptr && translationBytes >= 4) {
            const WORD* pair = static_cast<const WORD*>(translation);
            wchar_t query[64];
            // The string table is named by language and code page as eight hex digits: 0x0409 and
            // 0x04b0 give "040904b0".
            Vesk::FormatW(query, L"\\StringFileInfo\\%04x%04x\\FileVersion", pair[0], pair[1]);
            void* text = nullptr;
            UINT textLength = 0;
            if (VerQueryValueW(block, query, &text, &textLength) && text != nullptr && textLength > 0 &&
                static_cast<const wchar_t*>(text)[0] != 0) {
                result = static_cast<const wchar_t*>(text);
            }
        }
        if (result.IsEmpty()) {
            void* fixed = nullptr;
            UINT fixedBytes = 0;
            // 52 is the size of VS_FIXEDFILEINFO, thirteen 4-byte fields. Each version half packs
            // two numbers: 0x00180009 prints as 24.9.
            if (VerQueryValueW(block, L"\\", &fixed, &fixedBytes) && fixed != nullptr && fixedBytes >= 52) {
                const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
                result.Format(L"%u.%u.%u.%u", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                              HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
            }
        }
    }
    std::free(block);
    return result;
}

// With append set the argument is a folder and the file name is added, after a backslash if
// needed; otherwise it is a full path. Empty input, as from a failed lookup, adds nothing.
void AddDllCandidate(CGrowArray<CRefString>& list, const wchar_t* folderOrFile, bool append)
{
    if (folderOrFile == nullptr || folderOrFile[0] == 0) {
        return;
    }
    CRefString candidate = folderOrFile;
    if (append) {
        const int length = candidate.GetLength();
        const wchar_t last = folderOrFile[length - 1];
        if (last != L'\\' && last != L'/') {
            candidate.Append(1, L"\\");
        }
        candidate.Append(6, L"7z.dll");
    }
    // Compared without case, so the same folder found through the registry and through Program
    // Files is tried once, at its earlier position.
    for (const CRefString& held : list) {
        if (lstrcmpiW(held, candidate) == 0) {
            return;
        }
    }
    list.Add(candidate);
}

// Returns 0 at once when already bound, and 5 at once after a failed search, so repeated calls do
// not search the disk again. Only Unbind resets this.
int32_t SevenZipBackend::Bind()
{
    if (loaded_) {
        return 0;
    }
    if (tried_ && module_ == nullptr) {
        return 5;
    }
    tried_ = true;
    SweepStaleTempDirs();

    CGrowArray<CRefString> candidates;
    // The order is the priority, as the first usable library wins: the plug-in's folder, the
    // host's folder, the machine-wide registry key, the user's key, then Program Files. Path64
    // comes before Path in each key.
    AddDllCandidate(candidates, GetModuleDirectory(g_pluginModule), true);
    AddDllCandidate(candidates, GetModuleDirectory(nullptr), true);
    AddDllCandidate(candidates, ReadRegistryPath(HKEY_LOCAL_MACHINE, kSevenZipKey, L"Path64"), true);
    AddDllCandidate(candidates, ReadRegistryPath(HKEY_LOCAL_MACHINE, kSevenZipKey, L"Path"), true);
    AddDllCandidate(candidates, ReadRegistryPath(HKEY_CURRENT_USER, kSevenZipKey, L"Path64"), true);
    AddDllCandidate(candidates, ReadRegistryPath(HKEY_CURRENT_USER, kSevenZipKey, L"Path"), true);
    wchar_t programFiles[260] = {};
    const DWORD need = ExpandEnvironmentStringsW(L"%ProgramFiles%\\7-Zip\\7z.dll", programFiles, 260);
    if (need >= 1 && need <= 260) {
        AddDllCandidate(candidates, programFiles, false);
    }

    for (const CRefString& candidate : candidates) {
        // The header is read before loading, so a library of another architecture is passed over
        // without reaching the loader.
        if (GetFileAttributesW(candidate) == INVALID_FILE_ATTRIBUTES || !IsPe64Image(candidate)) {
            continue;
        }
        HMODULE module =
            LoadLibraryExW(candidate, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr) {
            continue;
        }
        auto createObject = LookupExport<CreateObjectFn>(module, "CreateObject");
        auto numberOfFormats = LookupExport<GetNumberOfFormatsFn>(module, "GetNumberOfFormats");
        auto handlerProperty = LookupExport<GetHandlerProperty2Fn>(module, "GetHandlerProperty2");
        // A library without all three exports is released again and the search goes on.
        if (createObject == nullptr || numberOfFormats == nullptr || handlerProperty == nullptr) {
            FreeLibrary(module);
            continue;
        }
        module_ = module;
        createObject_ = createObject;
        getNumberOfFormats_ = numberOfFormats;
        getHandlerProperty2_ = handlerProperty;
        dllPath_ = candidate;
        dllVersion_ = GetFileVersionString(candidate);
        // CollectFormats calls through the pointers stored just above, so they must be set first.
        CollectFormats();
        loaded_ = true;
        return 0;
    }
    return 5;
}

// Pointers obtained from CreateObject(), and objects made through them, must be out of use by now,
// because their code may be unmapped. Resetting tried_ allows a new search.
void SevenZipBackend::Unbind()
{
    ClearFormats();
    if (module_ != nullptr) {
        FreeLibrary(module_);
    }
    module_ = nullptr;
    createObject_ = nullptr;
    getNumberOfFormats_ = nullptr;
    getHandlerProperty2_ = nullptr;
    dllPath_.Empty();
    dllVersion_.Empty();
    loaded_ = false;
    tried_ = false;
}

void SevenZipBackend::ClearFormats()
{
    // formats_ holds bare pointers that it owns, so the records are deleted before the array is
    // emptied.
    for (ArchiveFormatInfo* format : formats_) {
        PluginDelete(format);
    }
    formats_.RemoveAll();
    simpleExtensions_.RemoveAll();
    compoundExtensions_.RemoveAll();
    filterList_.Empty();
}

// Rebuilds all tables from nothing. A handler without a usable class id is left out, while other
// missing properties just leave their fields empty or zero.
void SevenZipBackend::CollectFormats()
{
    ClearFormats();
    UINT32 count = 0;
    if (getNumberOfFormats_(&count) != S_OK) {
        return;
    }
    for (UINT32 i = 0; i < count; ++i) {
        PropValue value;
        uint32_t bytes = 0;
        if (getHandlerProperty2_(i, kHandlerClassId, value.Out()) != S_OK) {
            continue;
        }
        const uint8_t* id = value.Bytes(&bytes);
        // A class id is a binary GUID of exactly 16 bytes, copied whole below.
        if (id == nullptr || bytes != 16) {
            continue;
        }
        auto* format = PluginNew<ArchiveFormatInfo>();
        if (format == nullptr) {
            continue;
        }
        std::memcpy(&format->classId, id, 16);
        format->signatureOffset = 0;
        if (getHandlerProperty2_(i, kHandlerName, value.Out()) == S_OK && value.Text() != nullptr) {
            format->name = value.Text();
        }
        format->lowerName = LowerCopy(format->name);
        if (getHandlerProperty2_(i, kHandlerExtension, value.Out()) == S_OK) {
            SplitExtensionList(value.Text(), format->extensions);
        }
        if (getHandlerProperty2_(i, kHandlerAddExtension, value.Out()) == S_OK) {
            CGrowArray<CRefString> added;
            SplitExtensionList(value.Text(), added);
            for (const CRefString& extension : added) {
                // Items with * or ~ are not literal extensions to compare with a file name, so
                // they are left out, as are repeats.
                if (wcschr(extension, L'*') == nullptr && wcschr(extension, L'~') == nullptr &&
                    !ListHolds(format->extensions, extension)) {
                    format->extensions.Add(extension);
                }
            }
        }
        if (getHandlerProperty2_(i, kHandlerSignatureOffset, value.Out()) == S_OK) {
            // The offset is accepted as unsigned or as non-negative signed; otherwise it stays 0,
            // the start of the file.
            if (value.Type() == VT_UI4) {
                format->signatureOffset = value.Get().ulVal;
            } else if (value.Type() == VT_I4 && value.Get().lVal >= 0) {
                format->signatureOffset = static_cast<uint32_t>(value.Get().lVal);
            }
        }
        if (getHandlerProperty2_(i, kHandlerSignature, value.Out()) == S_OK) {
            const uint8_t* signature = value.Bytes(&bytes);
            // 32 is the capacity of FormatSignature::bytes. An empty signature would match every
            // file.
            if (signature != nullptr && bytes >= 1 && bytes <= 32) {
                FormatSignature record = {};
                std::memcpy(record.bytes, signature, bytes);
                record.length = static_cast<uint8_t>(bytes);
                format->signatures.Add(record);
            }
        }
        if (getHandlerProperty2_(i, kHandlerMultiSignature, value.Out()) == S_OK) {
            const uint8_t* records = value.Bytes(&bytes);
            uint32_t at = 0;
            while (records != nullptr && at < bytes) {
                // Records are a length byte followed by that many bytes. For 02 AA BB 01 CC, at
                // goes 0, 3, 5 and two signatures result. A zero length or one reaching past the
                // end stops the walk; bytes - at - 1 cannot wrap because at < bytes.
                const uint32_t length = records[at];
                if (length == 0 || length > bytes - at - 1) {
                    break;
                }
                // A signature too long for the record is skipped, but the walk continues after it.
                if (length <= 32) {
                    FormatSignature record = {};
                    std::memcpy(record.bytes, records + at + 1, length);
                    record.length = static_cast<uint8_t>(length);
                    format->signatures.Add(record);
                }
                at += 1 + length;
            }
        }
        // If the array cannot take the pointer, nothing else owns the record, so it is freed here.
        if (!formats_.Add(format)) {
            PluginDelete(format);
        }
    }

    CGrowArray<CRefString> filterItems;
    for (const ArchiveTypeRow& row : kArchiveTypeTable) {
        // An extension is offered only if every handler it needs exists: "tgz" needs both tar and
        // gzip.
        if (FindFormat(row.handler) < 0 || (row.inner != nullptr && FindFormat(row.inner) < 0)) {
            continue;
        }
        CGrowArray<CRefString>& list = row.compound ? compoundExtensions_ : simpleExtensions_;
        if (ListHolds(list, row.extension)) {
            continue;
        }
        // An extension enters the filter only once it is stored, so the filter never names one
        // that IsSupportedExtension would refuse.
        if (list.Add(CRefString(row.extension))) {
            CRefString item = L"*.";
            item.Append(lstrlenW(row.extension), row.extension);
            filterItems.Add(item);
        }
    }
    // Separators go between items only, as in "*.zip;*.cbz;*.7z".
    for (int i = 0; i < filterItems.GetCount(); ++i) {
        if (i > 0) {
            filterList_.Append(1, L";");
        }
        filterList_.Append(filterItems[i]);
    }
}

bool SevenZipBackend::IsSupportedExtension(const wchar_t* extension) const
{
    if (extension == nullptr || extension[0] == 0) {
        return false;
    }
    return ListHolds(compoundExtensions_, extension) || ListHolds(simpleExtensions_, extension);
}

// The index stays valid only until the formats are cleared or collected again.
int SevenZipBackend::FindFormat(const wchar_t* lowerName) const
{
    for (int i = 0; i < formats_.GetCount(); ++i) {
        if (lstrcmpW(formats_[i]->lowerName, lowerName) == 0) {
            return i;
        }
    }
    return -1;
}

// Adds to out without clearing it, so the caller passes an empty list. A handler matching neither
// by content nor by extension is not added.
void SevenZipBackend::SelectCandidates(const uint8_t* head, uint32_t headSize, const wchar_t* path,
                                       CGrowArray<FormatCandidate>& out) const
{
    CRefString extension = GetNormalizedExtension(path);
    const wchar_t* alias = MapExtensionAlias(extension);
    for (int i = 0; i < formats_.GetCount(); ++i) {
        const ArchiveFormatInfo& format = *formats_[i];
        bool signatureHit = false;
        for (const FormatSignature& signature : format.signatures) {
            // Added in 64 bits: an offset of 0xFFFFFFFF plus length 4 would wrap to 3 in 32 bits
            // and pass the check. A 5-byte signature at offset 257 needs headSize of at least 262.
            const uint64_t end = static_cast<uint64_t>(format.signatureOffset) + signature.length;
            if (end <= headSize && std::memcmp(head + format.signatureOffset, signature.bytes, signature.length) == 0) {
                signatureHit = true;
                break;
            }
        }
        bool extensionHit = alias[0] != 0 && ListHolds(format.extensions, alias);
        const bool isRar5 = lstrcmpW(format.lowerName, L"rar5") == 0;
        // Both rar handlers count as extension matches for the rar alias, whatever extensions they
        // list, since the name does not tell the two formats apart.
        if (!extensionHit && lstrcmpW(alias, L"rar") == 0 &&
            (isRar5 || lstrcmpW(format.lowerName, L"rar") == 0)) {
            extensionHit = true;
        }
        if (!signatureHit && !extensionHit) {
            continue;
        }
        FormatCandidate candidate;
        candidate.classId = format.classId;
        candidate.format = i;
        // Content outweighs the name: a signature alone gives 4, an extension at most 3. For a
        // .rar file with only the rar5 signature matching, rar5 gets 4 + 2 + 1 = 7 and rar gets 2;
        // with no signature match they get 3 and 2.
        candidate.score = (signatureHit ? 4 : 0) + (extensionHit ? 2 : 0) + (isRar5 ? 1 : 0);
        // Insert after every candidate of equal or higher score: a fixed order among equals.
        int at = out.GetCount();
        // With scores 6 and 2 held, a new 4 moves past the 2, stops at the 6 and goes in at index
        // 1.
        while (at > 0 && out[at - 1].score < candidate.score) {
            --at;
        }
        out.InsertAt(at, candidate);
    }
}

} // namespace lorva::arch
