// Extraction of entries to the host's write callback, with byte limits, cancellation, the password
// cache, and the mapping of 7-Zip's per-entry results to the plug-in's result codes.
#include "archive/ArchiveHandle.h"
#include "archive/PluginHeap.h"
#include "archive/Streams.h"

namespace lorva::arch {

namespace {

// Runs 7-Zip's Extract for one entry or a list and turns the outcome into a result code. For an
// entry 7-Zip calls GetStream, which creates a sink that feeds the host's write callback, and then
// SetOperationResult, which settles the code and notifies the host. The object borrows the
// handle's entry table and password provider, so the handle must stay open and unchanged during
// the run. Limit, cancel and password state gathers here; the two extract functions call Finalise
// after Extract, then weigh that state against the returned HRESULT, and drop the cached password
// when it appears to be wrong or missing.
class EntryExtractCallback final : public IArchiveExtractCallback, public ICryptoGetTextPassword {
public:
    EntryExtractCallback(ArchiveHandle* handle, uint64_t maxBytes, ArchiveBeginEntryFn begin, ArchiveWriteFn write,
                         ArchiveEntryDoneFn done, ArchiveCancelFn cancel, void* user)
        : maxBytes_(maxBytes), write_(write), cancel_(cancel), begin_(begin), done_(done), user_(user),
          password_(&handle->password), entries_(handle->entries.GetData()),
          entryCount_(static_cast<uint32_t>(handle->entries.GetCount()))
    {
    }
    ~EntryExtractCallback() { DropSink(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        return QueryExtractCallbackInterface(this, iid, out);
    }
    LORVA_ARCH_REFCOUNT(EntryExtractCallback)

    HRESULT STDMETHODCALLTYPE SetTotal(UINT64) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64*) override
    {
        // 7-Zip reports progress here, which makes it a regular point to poll for cancellation.
        // E_ABORT asks it to stop, and the flag records why.
        if (cancel_ != nullptr && cancel_(user_) != 0) {
            cancelled = true;
            return E_ABORT;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** stream, INT32 askMode) override
    {
        if (stream == nullptr) {
            return E_POINTER;
        }
        *stream = nullptr;
        // Resets everything that belongs to one entry. The password flags and the public result
        // fields stay, as they cover the whole run.
        DropSink();
        currentIndex_ = index;
        streamOpened_ = false;
        reported_ = false;
        operationResult_ = 0;
        if (cancel_ != nullptr && cancel_(user_) != 0) {
            cancelled = true;
            return E_ABORT;
        }
        // In a solid archive 7-Zip may have to pass over entries that were not requested. With no
        // stream set it discards their data, and begin is not called for them.
        if (askMode != kAskExtract) {
            return S_OK;
        }
        if (begin_ != nullptr) {
            uint64_t size = 0;
            if (index < entryCount_ && (entries_[index].flags & ArchiveEntrySizeKnown) != 0) {
                size = entries_[index].size;
            }
            const int32_t answer = begin_(user_, index, size);
            if (answer < 0) {
                cancelled = true;
                return E_ABORT;
            }
            // S_OK without a stream makes 7-Zip skip the entry. streamOpened_ stays false, so
            // Report makes no done call for it.
            if (answer > 0) {
                return S_OK;
            }
        }
        EntrySinkStream* sink = PluginNew<EntrySinkStream>(maxBytes_, write_, cancel_, user_);
        if (sink == nullptr) {
            return E_OUTOFMEMORY;
        }
        streamOpened_ = true;
        sink_ = sink;
        // This second reference belongs to 7-Zip. The one kept in sink_ lets SetOperationResult
        // read the sink's flags after 7-Zip has released its own.
        sink->AddRef();
        *stream = sink;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PrepareOperation(INT32) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 result) override
    {
        operationResult_ = result;
        // The code is worked out and the flags copied while the sink still exists; DropSink must
        // come after both.
        int32_t code = CodeFor(result, false);
        if (sink_ != nullptr && sink_->limitHit) {
            limitHit = true;
        }
        CopySinkFlags();
        DropSink();
        Report(code);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) override
    {
        return RequestPassword(password_, passwordFlags, password);
    }

    // After Extract returns: an entry whose stream was opened but never reported is reported now.
    void Finalise(bool encryptedHint)
    {
        // Read before DropSink, which discards the sink and its flags.
        const bool sinkLimit = sink_ != nullptr && sink_->limitHit;
        const bool sinkCancel = sink_ != nullptr && sink_->cancelled;
        CopySinkFlags();
        if (streamOpened_ && !reported_) {
            int32_t code;
            if (sinkLimit) {
                code = ArchiveEntryTooLarge;
            } else if (sinkCancel) {
                code = ArchiveCancelled;
            } else {
                code = CodeFor(operationResult_, encryptedHint);
            }
            Report(code);
        }
        DropSink();
    }

    bool cancelled = false;
    bool limitHit = false;
    bool sinkCancelled = false;
    int32_t lastResult = 0;
    PasswordFlags passwordFlags;

private:
    // The code of one entry from 7-Zip's operation result and the state of its sink.
    int32_t CodeFor(int32_t result, bool encryptedHint)
    {
        // The sink is consulted first, so a limit or cancellation is named as such whatever
        // operation result 7-Zip gives for the broken-off entry.
        if (sink_ != nullptr && sink_->limitHit) {
            return ArchiveEntryTooLarge;
        }
        if (sink_ != nullptr && sink_->cancelled) {
            return ArchiveCancelled;
        }
        if (cancelled) {
            return ArchiveCancelled;
        }
        // A wrong password often shows up only as garbled data. Data and CRC errors therefore
        // count as a password problem once a password was asked for; asked is not reset between
        // entries, so this also applies to later entries of the run.
        if (passwordFlags.refused || result == kOpWrongPassword ||
            ((result == kOpDataError || result == kOpCrcError) && (passwordFlags.asked || encryptedHint))) {
            return ArchivePasswordRequired;
        }
        if (result == kOpOk) {
            return ArchiveOk;
        }
        if (result == kOpUnsupportedMethod) {
            return ArchiveUnsupported;
        }
        return ArchiveDataError;
    }

    void CopySinkFlags()
    {
        // Flags are only ever added, so one entry that hit the limit marks the whole run even
        // after later entries succeed.
        if (sink_ != nullptr) {
            limitHit = limitHit || sink_->limitHit;
            sinkCancelled = sinkCancelled || sink_->cancelled;
        }
    }

    void Report(int32_t code)
    {
        // reported_ keeps done to one call per opened entry, even though both SetOperationResult
        // and Finalise lead here.
        if (streamOpened_ && !reported_) {
            reported_ = true;
            lastResult = code;
            if (done_ != nullptr) {
                done_(user_, currentIndex_, code);
            }
        }
    }

    void DropSink()
    {
        if (sink_ != nullptr) {
            sink_->Release();
            sink_ = nullptr;
        }
    }

    // Starts at 1 for the creator, which is why the extract functions end with Release.
    LONG refs_ = 1;
    uint64_t maxBytes_;
    ArchiveWriteFn write_;
    ArchiveCancelFn cancel_;
    ArchiveBeginEntryFn begin_;
    ArchiveEntryDoneFn done_;
    void* user_;
    PasswordProvider* password_;
    const ArchiveEntryInfo* entries_;
    uint32_t entryCount_;
    EntrySinkStream* sink_ = nullptr;
    uint32_t currentIndex_ = 0;
    bool streamOpened_ = false;
    bool reported_ = false;
    int32_t operationResult_ = 0;
};

} // namespace

// Extracts a single file entry with no begin or done callback; directories are refused as invalid
// arguments.
int32_t ExtractOneEntry(ArchiveHandle* handle, uint32_t index, uint64_t maxBytes, ArchiveWriteFn write,
                        ArchiveCancelFn cancel, void* user)
{
    if (handle == nullptr || handle->archive == nullptr || write == nullptr ||
        index >= static_cast<uint32_t>(handle->entries.GetCount())) {
        return ArchiveInvalidArgument;
    }
    const ArchiveEntryInfo& entry = handle->entries[static_cast<int>(index)];
    if ((entry.flags & ArchiveEntryDirectory) != 0) {
        return ArchiveInvalidArgument;
    }
    // Refuses early, before any data is written: with maxBytes 1000 a known size of 1001 fails
    // here and 1000 goes on. A maxBytes of 0 turns this check off.
    if (maxBytes != 0 && (entry.flags & ArchiveEntrySizeKnown) != 0 && entry.size > maxBytes) {
        return ArchiveEntryTooLarge;
    }
    const bool encrypted = (entry.flags & ArchiveEntryEncrypted) != 0;
    EntryExtractCallback* callback =
        PluginNew<EntryExtractCallback>(handle, maxBytes, nullptr, write, nullptr, cancel, user);
    if (callback == nullptr) {
        return ArchiveDataError;
    }
    const UINT32 indices[1] = {index};
    // The 0 selects extraction; a non-zero value would only test the data.
    const HRESULT extracted = handle->archive->Extract(indices, 1, 0, callback);
    callback->Finalise(encrypted);

    int32_t result;
    // A reported failure is the most precise answer. Zero means success or no report at all, as
    // when Extract fails before opening a stream, so the HRESULT and the flags decide next.
    if (callback->lastResult != 0) {
        result = callback->lastResult;
        if (result == ArchivePasswordRequired) {
            handle->password.Clear();
        }
    } else if (extracted == S_OK) {
        result = ArchiveOk;
    } else if (callback->limitHit) {
        result = ArchiveEntryTooLarge;
    } else if (callback->sinkCancelled || callback->cancelled) {
        result = ArchiveCancelled;
    } else if (callback->passwordFlags.refused || callback->passwordFlags.asked || encrypted) {
        // Clearing keeps a password that did not work from being reused on the next attempt.
        handle->password.Clear();
        result = ArchivePasswordRequired;
    } else {
        result = ArchiveDataError;
    }
    callback->Release();
    return result;
}

// Checks the whole list before extracting, so one bad index or directory fails the call with
// nothing written.
int32_t ExtractManyEntries(ArchiveHandle* handle, const int32_t* indices, uint32_t count, uint64_t maxBytesPerEntry,
                           ArchiveBeginEntryFn begin, ArchiveWriteFn write, ArchiveEntryDoneFn done,
                           ArchiveCancelFn cancel, void* user)
{
    if (handle == nullptr || handle->archive == nullptr || indices == nullptr || count == 0 || write == nullptr) {
        return ArchiveInvalidArgument;
    }
    const uint32_t entryCount = static_cast<uint32_t>(handle->entries.GetCount());
    Vesk::CGrowArray<UINT32> chosen;
    bool anyEncrypted = false;
    for (uint32_t i = 0; i < count; ++i) {
        // A negative index becomes a huge unsigned one, -1 becoming 4294967295, and fails the
        // range check.
        const uint32_t index = static_cast<uint32_t>(indices[i]);
        if (index >= entryCount) {
            return ArchiveInvalidArgument;
        }
        const ArchiveEntryInfo& entry = handle->entries[static_cast<int>(index)];
        if ((entry.flags & ArchiveEntryDirectory) != 0) {
            return ArchiveInvalidArgument;
        }
        anyEncrypted = anyEncrypted || (entry.flags & ArchiveEntryEncrypted) != 0;
        if (!chosen.Add(index)) {
            return ArchiveDataError;
        }
    }
    // Ascending and without repeats, as 7-Zip expects.
    UINT32* data = chosen.GetData();
    const int n = chosen.GetCount();
    // Insertion sort: one pass when the indices already ascend, quadratic when they are reversed.
    for (int i = 1; i < n; ++i) {
        const UINT32 value = data[i];
        int j = i;
        while (j > 0 && data[j - 1] > value) {
            data[j] = data[j - 1];
            --j;
        }
        data[j] = value;
    }
    // Closes up repeats in place: 5, 2, 5, 1 was sorted to 1, 2, 5, 5 and becomes 1, 2, 5 with
    // unique = 3. A repeated index is thus extracted once.
    int unique = 0;
    for (int i = 0; i < n; ++i) {
        if (unique == 0 || data[unique - 1] != data[i]) {
            data[unique++] = data[i];
        }
    }

    EntryExtractCallback* callback =
        PluginNew<EntryExtractCallback>(handle, maxBytesPerEntry, begin, write, done, cancel, user);
    if (callback == nullptr) {
        return ArchiveDataError;
    }
    const HRESULT extracted = handle->archive->Extract(data, static_cast<UINT32>(unique), 0, callback);
    callback->Finalise(anyEncrypted);

    int32_t result;
    // Limit and cancellation are tested before the HRESULT, because a run stopped by either could
    // otherwise pass for a data error or, with encrypted entries, for a password problem.
    if (callback->limitHit) {
        result = ArchiveEntryTooLarge;
    } else if (callback->cancelled || callback->sinkCancelled) {
        result = ArchiveCancelled;
    } else if (callback->lastResult == ArchivePasswordRequired || callback->passwordFlags.refused) {
        handle->password.Clear();
        result = ArchivePasswordRequired;
    } else if (extracted == S_OK) {
        // lastResult is the code of the entry reported last; it is still 0 when begin skipped them
        // all.
        result = callback->lastResult;
    } else if (callback->passwordFlags.asked || anyEncrypted) {
        handle->password.Clear();
        result = ArchivePasswordRequired;
    } else {
        result = ArchiveDataError;
    }
    // Gives up the creating reference only after the last read of the callback's fields.
    callback->Release();
    return result;
}

} // namespace lorva::arch
