// Opening an archive: handler candidates scored by signature and extension, trials in score order, the
// unwrapping of a tar inside a compressor or one-item archive, and the entry table.
#include "archive/ArchiveHandle.h"
#include "archive/Backend.h"
#include "archive/PluginHeap.h"
#include "archive/Streams.h"
#include "archive/TempDirs.h"

namespace lorva::arch {

namespace {

// Opens a file with the first handler that accepts it and gathers all resources in one
// ArchiveHandle. OpenArchiveFile takes what it needs from the shared backend under its lock, then
// tries the candidates on a single stream that the handle owns. A winner with one item may be
// swapped by UnwrapNestedTar for the tar inside it, so the handle's archive and stream change
// together. BuildEntryTable runs last and describes whichever archive is then held.
// CloseArchiveHandle releases it all and also serves the failure paths.
constexpr UINT64 kMaxCheckStartPosition = 0x400000;
// 0x20000 is 131072 bytes (128 KiB), the most that is read from the start of the file for choosing
// candidates.
constexpr uint32_t kHeadBytes = 0x20000;

// Progress of opening is ignored (opening cannot be cancelled); passwords go to the handle's cache.
class OpenCallback final : public IArchiveOpenCallback, public ICryptoGetTextPassword {
public:
    // The provider is borrowed from the handle, so the callback must not use it after the handle
    // is gone.
    explicit OpenCallback(PasswordProvider* password) : password_(password) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (SameGuid(iid, kIidUnknown) || SameGuid(iid, kIidArchiveOpenCallback)) {
            *out = static_cast<IArchiveOpenCallback*>(this);
        } else if (SameGuid(iid, kIidCryptoGetTextPassword)) {
            *out = static_cast<ICryptoGetTextPassword*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    LORVA_ARCH_REFCOUNT(OpenCallback)
    HRESULT STDMETHODCALLTYPE SetTotal(const UINT64*, const UINT64*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64*, const UINT64*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override
    {
        // The request is noted in flags, which lets the trial loop tell a password problem from a
        // handler that does not know the format.
        return RequestPassword(password_, flags, password);
    }

    PasswordFlags flags;

private:
    // The count starts at 1 for the creator, who gives that reference back with Release once the
    // flags have been read.
    LONG refs_ = 1;
    PasswordProvider* password_;
};

// Extracts item 0 of the outer archive into a TarSpillStream.
class TarExtractCallback final : public IArchiveExtractCallback, public ICryptoGetTextPassword {
public:
    TarExtractCallback(PasswordProvider* password, TarSpillStream* sink) : password_(password), sink_(sink) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        return QueryExtractCallbackInterface(this, iid, out);
    }
    LORVA_ARCH_REFCOUNT(TarExtractCallback)
    HRESULT STDMETHODCALLTYPE SetTotal(UINT64) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** stream, INT32 askMode) override
    {
        if (stream == nullptr) {
            return E_POINTER;
        }
        *stream = nullptr;
        // The extra reference belongs to whoever receives the stream. Other items and modes get
        // S_OK with a null stream, so nothing is written for them.
        if (index == 0 && askMode == kAskExtract) {
            sink_->AddRef();
            *stream = sink_;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PrepareOperation(INT32) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 result) override
    {
        operationResult = result;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override
    {
        return RequestPassword(password_, flags, password);
    }

    PasswordFlags flags;
    // Holds the last reported result; it must be read before the callback is released.
    int32_t operationResult = 0;

private:
    LONG refs_ = 1;
    PasswordProvider* password_;
    // Held without a reference of its own: UnwrapNestedTar keeps the sink alive until after it has
    // released the callback.
    TarSpillStream* sink_;
};

// Negative values and other variant types give false and leave *out untouched, so callers can
// treat the number as unknown instead of reading -1 as a huge size.
bool ReadUnsigned64(const PropValue& value, uint64_t* out)
{
    const PROPVARIANT& v = value.Get();
    switch (v.vt) {
    case VT_UI4:
        *out = v.ulVal;
        return true;
    case VT_UI8:
        *out = v.uhVal.QuadPart;
        return true;
    case VT_I4:
        if (v.lVal < 0) {
            return false;
        }
        *out = static_cast<uint64_t>(v.lVal);
        return true;
    case VT_I8:
        if (v.hVal.QuadPart < 0) {
            return false;
        }
        *out = static_cast<uint64_t>(v.hVal.QuadPart);
        return true;
    default:
        return false;
    }
}

// The result is terminated even when the text is cut: a capacity of 64 keeps at most 63
// characters. Null text gives an empty string.
void CopyTruncated(wchar_t* target, size_t capacity, const wchar_t* text)
{
    target[0] = 0;
    if (text != nullptr) {
        wcsncpy_s(target, capacity, text, _TRUNCATE);
    }
}

// Needs handle->archive to be final, because the indexes stored here refer to that archive. A
// property that fails or has an unexpected type does not stop the table; its field stays zero from
// the memset.
void BuildEntryTable(ArchiveHandle* handle, const wchar_t* formatName, uint32_t nestedTar)
{
    IInArchive* archive = handle->archive;
    ArchiveInfo& info = handle->info;
    std::memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(ArchiveInfo);
    CopyTruncated(info.formatName, 64, formatName);
    info.nestedTar = nestedTar;

    PropValue value;
    if (archive->GetArchiveProperty(kArchiveSolid, value.Out()) == S_OK && value.IsTrue()) {
        info.solid = 1;
    }
    UINT32 count = 0;
    // A failed count is treated as 0, which gives an empty table and not an error.
    if (archive->GetNumberOfItems(&count) != S_OK) {
        count = 0;
    }
    info.itemCount = count;
    handle->entries.RemoveAll();

    for (UINT32 i = 0; i < count; ++i) {
        ArchiveEntryInfo entry;
        std::memset(&entry, 0, sizeof(entry));
        entry.cbSize = sizeof(ArchiveEntryInfo);
        entry.index = i;
        if (archive->GetProperty(i, kItemPath, value.Out()) == S_OK && value.Text() != nullptr) {
            CRefString path = NormalizeEntryPath(value.Text());
            CopyTruncated(entry.path, 1024, path);
        }
        bool directory = archive->GetProperty(i, kItemIsDir, value.Out()) == S_OK && value.IsTrue();
        // Without a directory property that is true, a trailing slash decides: "docs/" has length
        // 5 and '/' at index 4. The path has been normalised by now, so testing '/' also covers
        // '\'.
        if (!directory) {
            const int length = lstrlenW(entry.path);
            directory = length > 0 && entry.path[length - 1] == L'/';
        }
        if (directory) {
            entry.flags |= ArchiveEntryDirectory;
        }
        if (archive->GetProperty(i, kItemEncrypted, value.Out()) == S_OK && value.IsTrue()) {
            entry.flags |= ArchiveEntryEncrypted;
            info.hasEncrypted = 1;
        }
        uint64_t number = 0;
        if (archive->GetProperty(i, kItemSize, value.Out()) == S_OK && ReadUnsigned64(value, &number)) {
            entry.size = number;
            entry.flags |= ArchiveEntrySizeKnown;
            // A directory's own size is recorded in its entry but kept out of the archive total.
            if (!directory) {
                info.totalSize += number;
            }
        }
        if (archive->GetProperty(i, kItemPackSize, value.Out()) == S_OK && ReadUnsigned64(value, &number)) {
            entry.packSize = number;
        }
        if (archive->GetProperty(i, kItemMTime, value.Out()) == S_OK && value.Type() == VT_FILETIME) {
            const FILETIME& time = value.Get().filetime;
            // Joins the two 32-bit halves into one 64-bit count: high 1 and low 5 give 4294967296
            // + 5 = 4294967301.
            entry.mtime = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        }
        if (archive->GetProperty(i, kItemBlock, value.Out()) == S_OK) {
            const PROPVARIANT& v = value.Get();
            // Only values that fit 32 bits are taken. Without the flag, a block of 0 means
            // unknown, since 0 can also be a real block number.
            if (v.vt == VT_UI4 || (v.vt == VT_I4 && v.lVal >= 0) ||
                (v.vt == VT_UI8 && v.uhVal.QuadPart <= 0xFFFFFFFFull)) {
                // A non-negative VT_I4 has the same bits as its unsigned form in the union, so
                // ulVal serves both 32-bit types.
                entry.block = v.vt == VT_UI8 ? static_cast<uint32_t>(v.uhVal.QuadPart) : v.ulVal;
                entry.flags |= ArchiveEntryBlockKnown;
            }
        }
        handle->entries.Add(entry);
    }
}

// KeepOuter leaves the handle's archive and stream as they were, Replaced means both now belong to
// the inner tar, and PasswordFailure makes the whole open fail.
enum class NestedOutcome { KeepOuter, Replaced, PasswordFailure };

bool IsCompressorName(const wchar_t* lowerName)
{
    static const wchar_t* const names[] = {L"gzip", L"bzip2", L"xz", L"zstd", L"lzma"};
    for (const wchar_t* name : names) {
        if (lstrcmpW(lowerName, name) == 0) {
            return true;
        }
    }
    return false;
}

// Callers release the stream first, because it may still have the spilled file open. Emptying both
// paths makes a second call do nothing.
void ForgetSpill(ArchiveHandle* handle)
{
    if (!handle->tempDir.IsEmpty()) {
        DeleteDirectoryTree(handle->tempDir);
    }
    handle->tempDir.Empty();
    handle->innerPath.Empty();
}

// The memory comes from the process heap, so it must go back there. Resetting the fields allows
// repeated calls.
void FreeNestedBuffer(ArchiveHandle* handle)
{
    if (handle->nestedData != nullptr) {
        HeapFree(GetProcessHeap(), 0, handle->nestedData);
    }
    handle->nestedData = nullptr;
    handle->nestedSize = 0;
    handle->nestedCapacity = 0;
}

// The caller has checked that the outer archive holds exactly one item, so index 0 is used without
// a test. On Replaced, formatName is rewritten; otherwise it is left alone.
NestedOutcome UnwrapNestedTar(ArchiveHandle* handle, const wchar_t* path, const wchar_t* outerLowerName,
                              CreateObjectFn createObject, const GUID& tarClassId, CRefString& formatName)
{
    IInArchive* outer = handle->archive;
    PropValue value;
    if (outer->GetProperty(0, kItemIsDir, value.Out()) == S_OK && value.IsTrue()) {
        return NestedOutcome::KeepOuter;
    }
    CRefString itemPath;
    if (outer->GetProperty(0, kItemPath, value.Out()) == S_OK && value.Text() != nullptr) {
        itemPath = value.Text();
    }
    bool go;
    // A compressor may store no item name, so an empty one is worth a try. Gzip "logs.gz" holding
    // "logs" is kept as it is, while zip "a.zip" holding "b.tar" is unwrapped.
    if (IsCompressorName(outerLowerName)) {
        go = HasTarSuffix(path) || HasTarSuffix(itemPath) || itemPath.IsEmpty();
    } else {
        go = EndsWithNoCase(itemPath, L".tar") || HasTarSuffix(path);
    }
    if (!go) {
        return NestedOutcome::KeepOuter;
    }

    TarSpillStream* sink = PluginNew<TarSpillStream>();
    if (sink == nullptr) {
        return NestedOutcome::KeepOuter;
    }
    TarExtractCallback* callback = PluginNew<TarExtractCallback>(&handle->password, sink);
    if (callback == nullptr) {
        sink->Release();
        return NestedOutcome::KeepOuter;
    }
    const UINT32 first = 0;
    const HRESULT extracted = outer->Extract(&first, 1, 0, callback);
    // The spill file is closed before it is reopened for reading or its folder is deleted.
    sink->CloseFile();
    const int32_t result = callback->operationResult;
    const PasswordFlags flags = callback->flags;
    callback->Release();

    if (extracted != S_OK || result != kOpOk) {
        // The folder has not been handed to the handle yet, so ForgetSpill would not find it and
        // it is deleted here.
        if (!sink->Folder().IsEmpty()) {
            DeleteDirectoryTree(sink->Folder());
        }
        sink->Release();
        // A wrong password can show up as damaged data, so data and CRC errors count as password
        // failures, but only if a password was asked for. Otherwise the outer archive is kept.
        if (flags.refused || result == kOpWrongPassword ||
            ((result == kOpDataError || result == kOpCrcError) && flags.asked)) {
            return NestedOutcome::PasswordFailure;
        }
        return NestedOutcome::KeepOuter;
    }

    ComPtr<IInStream> stream;
    // The folder, path or buffer moves to the handle before the sink is released, and from then on
    // the handle has to clean it up.
    if (sink->Spilled()) {
        handle->tempDir = sink->Folder();
        handle->innerPath = sink->FilePath();
        sink->Release();
        stream.Attach(FileInStream::Open(handle->innerPath));
    } else {
        handle->nestedData = sink->TakeBuffer(&handle->nestedSize, &handle->nestedCapacity);
        sink->Release();
        if (handle->nestedData != nullptr && handle->nestedSize > 0) {
            stream.Attach(PluginNew<MemoryInStream>(handle->nestedData, handle->nestedSize));
        }
    }
    if (stream) {
        ComPtr<IInArchive> tar;
        if (createObject(&tarClassId, &kIidInArchive, tar.OutVoid()) == S_OK && tar) {
            if (tar->Open(stream.Get(), &kMaxCheckStartPosition, nullptr) == S_OK) {
                // The outer archive is closed and released before the stream it reads from, and
                // only then does the handle take the inner stream.
                outer->Close();
                outer->Release();
                handle->archive = tar.Detach();
                handle->stream->Release();
                handle->stream = stream.Detach();
                // Gzip as the outer format gives "tar+gzip".
                formatName = L"tar+";
                formatName.Append(CRefString(outerLowerName));
                return NestedOutcome::Replaced;
            }
            tar->Close();
        }
    }
    // The inner tar cannot be used: the outer archive stays open and is listed.
    stream.Reset();
    // The stream over the buffer or spill file was released just above; freeing first would leave
    // it reading memory that is gone.
    FreeNestedBuffer(handle);
    ForgetSpill(handle);
    return NestedOutcome::KeepOuter;
}

} // namespace

// Once the first argument checks pass, *out is null on every failure. The caller must set
// info->cbSize beforehand when it passes info.
int32_t OpenArchiveFile(const wchar_t* path, ArchivePasswordFn password, void* passwordUser, ArchiveHandle** out,
                        ArchiveInfo* info)
{
    if (path == nullptr || path[0] == 0 || out == nullptr) {
        return ArchiveInvalidArgument;
    }
    *out = nullptr;
    if (info != nullptr && info->cbSize < sizeof(ArchiveInfo)) {
        return ArchiveInvalidArgument;
    }

    SevenZipBackend& backend = SevenZipBackend::Instance();
    CreateObjectFn createObject = nullptr;
    bool haveTar = false;
    GUID tarClassId = {};
    {
        // The lock covers binding and lookup only. The function pointer and tar class id are
        // copied out, so the trials below run without it.
        VeskEx::CriticalSectionLock lock(backend.Lock());
        const int32_t bound = backend.Bind();
        if (bound != 0) {
            return bound;
        }
        createObject = backend.CreateObject();
        const int tar = backend.FindFormat(L"tar");
        if (tar >= 0) {
            haveTar = true;
            tarClassId = backend.Format(tar).classId;
        }
    }

    ComPtr<IInStream> stream;
    stream.Attach(FileInStream::Open(path));
    if (!stream) {
        return ArchiveCannotOpenFile;
    }

    CGrowArray<FormatCandidate> candidates;
    CGrowArray<CRefString> candidateNames;
    CGrowArray<CRefString> candidateLowerNames;
    {
        VeskEx::CriticalSectionLock lock(backend.Lock());
        auto* head = static_cast<uint8_t*>(PluginAlloc(kHeadBytes));
        if (head != nullptr) {
            UINT32 got = 0;
            stream->Seek(0, 0, nullptr);
            if (stream->Read(head, kHeadBytes, &got) != S_OK) {
                // A failed read leaves no signature bytes, but the path is still passed on for the
                // selection.
                got = 0;
            }
            stream->Seek(0, 0, nullptr);
            backend.SelectCandidates(head, got, path, candidates);
            PluginFree(head);
            for (const FormatCandidate& candidate : candidates) {
                // Names are copied while the lock is held, as later code uses them without going
                // back to the backend.
                candidateNames.Add(backend.Format(candidate.format).name);
                candidateLowerNames.Add(backend.Format(candidate.format).lowerName);
            }
        }
    }
    // The three arrays are read with the same index, so a missing element would pair a candidate
    // with the wrong name.
    if (candidates.GetCount() == 0 || candidateNames.GetCount() != candidates.GetCount() ||
        candidateLowerNames.GetCount() != candidates.GetCount()) {
        return ArchiveUnsupported;
    }

    ArchiveHandle* handle = PluginNew<ArchiveHandle>();
    if (handle == nullptr) {
        return ArchiveOutOfMemory;
    }
    handle->password.callback = password;
    handle->password.user = passwordUser;
    // The handle now owns the stream, so failures from here on must go through CloseArchiveHandle.
    handle->stream = stream.Detach();

    int winner = -1;
    bool passwordStop = false;
    for (int i = 0; i < candidates.GetCount() && winner < 0 && !passwordStop; ++i) {
        ComPtr<IInArchive> archive;
        if (createObject(&candidates[i].classId, &kIidInArchive, archive.OutVoid()) != S_OK || !archive) {
            continue;
        }
        // An earlier trial may have moved the shared stream, so each one starts again at 0.
        handle->stream->Seek(0, 0, nullptr);
        OpenCallback* callback = PluginNew<OpenCallback>(&handle->password);
        if (callback == nullptr) {
            continue;
        }
        // The limit 0x400000 lets a handler look for the archive's start within the first 4 MiB.
        const HRESULT opened = archive->Open(handle->stream, &kMaxCheckStartPosition, callback);
        const PasswordFlags flags = callback->flags;
        callback->Release();
        if (opened == S_OK) {
            handle->archive = archive.Detach();
            winner = i;
            break;
        }
        archive->Close();
        // A handler that asked for a password and still failed ends the search, so the result is
        // ArchivePasswordRequired and not a later candidate's failure. The cached answer is
        // dropped.
        if (flags.asked || flags.refused) {
            handle->password.Clear();
            passwordStop = true;
        }
    }
    if (winner < 0) {
        CloseArchiveHandle(handle);
        return passwordStop ? ArchivePasswordRequired : ArchiveUnsupported;
    }

    CRefString formatName = candidateNames[winner];
    uint32_t nestedTar = 0;
    UINT32 items = 0;
    // Unwrapping needs a tar handler, a winner other than tar itself and exactly one item; a zip
    // with three files is listed directly.
    if (haveTar && lstrcmpW(candidateLowerNames[winner], L"tar") != 0 &&
        handle->archive->GetNumberOfItems(&items) == S_OK && items == 1) {
        const NestedOutcome outcome =
            UnwrapNestedTar(handle, path, candidateLowerNames[winner], createObject, tarClassId, formatName);
        if (outcome == NestedOutcome::PasswordFailure) {
            handle->password.Clear();
            CloseArchiveHandle(handle);
            return ArchivePasswordRequired;
        }
        if (outcome == NestedOutcome::Replaced) {
            nestedTar = 1;
        }
    }

    BuildEntryTable(handle, formatName, nestedTar);
    if (info != nullptr) {
        std::memcpy(info, &handle->info, sizeof(ArchiveInfo));
    }
    *out = handle;
    return ArchiveOk;
}

// Accepts a partly filled handle, since null members are skipped. The order matters: archive, then
// its stream, then the buffer or folder behind that stream.
void CloseArchiveHandle(ArchiveHandle* handle)
{
    if (handle == nullptr) {
        return;
    }
    handle->password.Clear();
    if (handle->archive != nullptr) {
        handle->archive->Close();
        handle->archive->Release();
        handle->archive = nullptr;
    }
    if (handle->stream != nullptr) {
        handle->stream->Release();
        handle->stream = nullptr;
    }
    FreeNestedBuffer(handle);
    ForgetSpill(handle);
    // The password is wiped before the handle's memory returns to the heap.
    handle->password.Clear();
    handle->entries.RemoveAll();
    PluginDelete(handle);
}

} // namespace lorva::arch
