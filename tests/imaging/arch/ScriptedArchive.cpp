/*
 * Plays an archive plug-in from memory: each table function takes its answer from one global
 * script and records there what was asked of it. Bind installs a script and attaches the table;
 * the host then opens, lists and extracts through it, and the test reads the records back through
 * Script. Opening stores the password callback, and both extraction functions use it later through
 * PasswordForEntry before WriteEntry produces the bytes. All state is global and unlocked, so one
 * archive at a time is the rule.
 */
#include "imaging/arch/ScriptedArchive.h"

#include <algorithm>
#include <cstring>

#include "imaging/arch/ArchivePlugin.h"

namespace lorva::test {

namespace {

constexpr uint32_t kChunk = 64 * 1024;
constexpr int32_t kPasswordCapacity = 512;

ScriptedArchive g_script;
// Only its address is used. Every open returns the same handle, so opens and closes can be counted
// but not told apart.
int g_handle;  // the one handle handed out

ArchiveHandle* TheHandle()
{
    return reinterpret_cast<ArchiveHandle*>(&g_handle);
}

// Asks once, with no retry. A refusal and a wrong password both give false, and passwordCalls goes
// up only when there is a callback to call.
bool AskPassword(ArchivePasswordFn password, void* user)
{
    if (password == nullptr) {
        return false;
    }
    ++g_script.passwordCalls;
    wchar_t buffer[kPasswordCapacity] = {};
    if (password(user, buffer, kPasswordCapacity) == 0) {
        return false;
    }
    return g_script.password == buffer;
}

// The password the last open got, kept like the plug-in keeps it for the handle.
ArchivePasswordFn g_passwordFn = nullptr;
// An extraction long after OpenArchive has returned may still call back with this pointer, so
// whatever it points to has to outlive the open call.
void* g_passwordUser = nullptr;
bool g_passwordKnown = false;

int32_t Initialize()
{
    return g_script.initializeResult;
}
void Shutdown() {}
// Checks the size of the caller's structure and fills in nothing.
int32_t GetBackendInfo(ArchiveBackendInfo* info)
{
    return info != nullptr && info->cbSize >= sizeof(ArchiveBackendInfo) ? 0 : 1;
}
int32_t IsSupportedFile(const wchar_t* path)
{
    const size_t length = wcslen(path);
    return length >= 4 && _wcsicmp(path + length - 4, L".arc") == 0 ? 1 : 0;
}
// The pointer leads into the script's own string, so changing the filter or binding another script
// can invalidate it.
const wchar_t* GetFilterList()
{
    return g_script.filter.c_str();
}

int32_t OpenArchive(const wchar_t*, ArchivePasswordFn password, void* user, ArchiveHandle** out, ArchiveInfo* info)
{
    ++g_script.openCalls;
    *out = nullptr;
    g_passwordFn = password;
    g_passwordUser = user;
    // Each open forgets the password of the one before, so a second archive has to ask again.
    g_passwordKnown = false;
    if (g_script.headersEncrypted) {
        if (!AskPassword(password, user)) {
            return ArchivePasswordRequired;
        }
        // A password accepted for the headers also serves the encrypted entries, which then
        // extract without another prompt.
        g_passwordKnown = true;
    }
    // Comes after the password step: a script with encrypted headers and an openResult reports
    // ArchivePasswordRequired first when the password is refused.
    if (g_script.openResult != 0) {
        return g_script.openResult;
    }
    info->itemCount = static_cast<uint32_t>(g_script.entries.size());
    info->solid = g_script.solid;
    // With openGivesNoHandle the call still reports success and fills in info, but the handle
    // stays null.
    if (!g_script.openGivesNoHandle) {
        *out = TheHandle();
    }
    return ArchiveOk;
}

void CloseArchive(ArchiveHandle*)
{
    ++g_script.closeCalls;
}

int32_t GetEntryCount(ArchiveHandle*, int32_t* count)
{
    *count = static_cast<int32_t>(g_script.entries.size());
    return 0;
}

int32_t GetEntryInfo(ArchiveHandle*, uint32_t index, ArchiveEntryInfo* out)
{
    if (index >= g_script.entries.size() || g_script.entries[index].infoFails) {
        return ArchiveInvalidArgument;
    }
    const ScriptedEntry& entry = g_script.entries[index];
    out->index = index;
    // An unknown size is reported as 0. The ArchiveEntrySizeKnown flag is what tells it from an
    // entry that really is empty.
    out->size = entry.sizeKnown ? entry.size : 0;
    out->packSize = out->size / 2;
    out->block = entry.block;
    uint32_t flags = 0;
    flags |= entry.directory ? uint32_t{ArchiveEntryDirectory} : 0u;
    flags |= entry.sizeKnown ? uint32_t{ArchiveEntrySizeKnown} : 0u;
    flags |= entry.blockKnown ? uint32_t{ArchiveEntryBlockKnown} : 0u;
    flags |= entry.encrypted ? uint32_t{ArchiveEntryEncrypted} : 0u;
    out->flags = flags;
    // Longer paths are cut to leave room for the terminator: a path of 2000 characters arrives as
    // its first 1023, with the zero at index 1023.
    const size_t length = std::min<size_t>(entry.path.size(), 1023);
    std::copy_n(entry.path.c_str(), length, out->path);
    out->path[length] = L'\0';
    return 0;
}

// Lets the written length differ from the reported size. With size 10, bytes -1 writes 10, bytes 0
// writes nothing and bytes 50 writes more than was announced.
uint64_t BytesOf(const ScriptedEntry& entry)
{
    return entry.bytes >= 0 ? static_cast<uint64_t>(entry.bytes) : entry.size;
}

// Writes one entry's bytes in chunks; 0, or the result that ends the whole operation.
int32_t WriteEntry(uint32_t index, uint64_t maxBytes, ArchiveWriteFn write, ArchiveCancelFn cancel, void* user)
{
    const ScriptedEntry& entry = g_script.entries[index];
    const uint64_t total = BytesOf(entry);
    // A limit of 0 means no limit, and a total equal to the limit passes. The check comes before
    // the first write, so an entry that is too large delivers no bytes at all.
    if (maxBytes != 0 && total > maxBytes) {
        return ArchiveEntryTooLarge;
    }
    std::vector<uint8_t> chunk;
    int number = 0;
    // An entry of 150000 bytes goes out as chunks of 65536, 65536 and 18928. An empty entry never
    // enters the loop and succeeds without a write.
    for (uint64_t offset = 0; offset < total; offset += kChunk, ++number) {
        // Asked before beforeChunk runs, so a cancellation raised by that hook at chunk 1 still
        // lets chunk 1 be written and takes effect before chunk 2.
        if (cancel != nullptr && cancel(user) != 0) {
            return ArchiveCancelled;
        }
        if (g_script.beforeChunk) {
            g_script.beforeChunk(index, number);
        }
        const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(kChunk, total - offset));
        chunk.resize(size);
        for (uint32_t i = 0; i < size; ++i) {
            chunk[i] = ScriptedByte(index, offset + i);
        }
        if (write(user, chunk.data(), size) != 0) {
            return ArchiveCancelled;
        }
    }
    return ArchiveOk;
}

// Only success is remembered. After a refusal the next encrypted entry asks again, so a batch of
// three encrypted entries can cost three prompts.
bool PasswordForEntry(const ScriptedEntry& entry)
{
    if (!entry.encrypted || g_passwordKnown) {
        return true;
    }
    g_passwordKnown = AskPassword(g_passwordFn, g_passwordUser);
    return g_passwordKnown;
}

int32_t ExtractEntry(ArchiveHandle*, uint32_t index, uint64_t maxBytes, ArchiveWriteFn write, ArchiveCancelFn cancel,
                     void* user)
{
    // Recorded before any check, so requests that are then refused show up as well.
    g_script.extracted.push_back(index);
    g_script.extractLimits.push_back(maxBytes);
    if (index >= g_script.entries.size()) {
        return ArchiveInvalidArgument;
    }
    if (!PasswordForEntry(g_script.entries[index])) {
        return ArchivePasswordRequired;
    }
    return WriteEntry(index, maxBytes, write, cancel, user);
}

int32_t ExtractEntries(ArchiveHandle*, const int32_t* indices, uint32_t count, uint64_t maxBytesPerEntry,
                       ArchiveBeginEntryFn begin, ArchiveWriteFn write, ArchiveEntryDoneFn done, ArchiveCancelFn cancel,
                       void* user)
{
    g_script.batches.emplace_back(indices, indices + count);
    g_script.batchLimits.push_back(maxBytesPerEntry);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = static_cast<uint32_t>(indices[i]);
        // A negative index turns into a huge unsigned one and is skipped here too, without begin
        // or done being called.
        if (index >= g_script.entries.size()) {
            continue;
        }
        // Needed besides the check in WriteEntry, which an entry with no bytes never reaches.
        if (cancel != nullptr && cancel(user) != 0) {
            return ArchiveCancelled;
        }
        const ScriptedEntry& entry = g_script.entries[index];
        // A negative answer ends the batch, a positive one skips the entry without calling done,
        // and 0 extracts it.
        const int32_t answer = begin != nullptr ? begin(user, index, entry.sizeKnown ? entry.size : 0) : 0;
        if (answer < 0) {
            return ArchiveCancelled;
        }
        if (answer > 0) {
            continue;
        }
        int32_t result = PasswordForEntry(entry) ? WriteEntry(index, maxBytesPerEntry, write, cancel, user)
                                                 : ArchivePasswordRequired;
        // Reports failures as well as successes. A missing password or an exceeded limit concerns
        // this entry alone and the batch goes on; only a cancellation ends it. The final ArchiveOk
        // therefore does not mean that each entry succeeded.
        if (done != nullptr) {
            done(user, index, result);
        }
        if (result == ArchiveCancelled) {
            return result;
        }
    }
    return ArchiveOk;
}

// Filled by position, so the order has to follow the members of ArchivePluginApi.
const ArchivePluginApi kTable = {
    sizeof(ArchivePluginApi), 0, Initialize, Shutdown, GetBackendInfo, IsSupportedFile, GetFilterList,
    OpenArchive, CloseArchive, GetEntryCount, GetEntryInfo, ExtractEntry, ExtractEntries,
};

} // namespace

ScriptedArchive& Script()
{
    return g_script;
}

bool Bind(const ScriptedArchive& script)
{
    // Done before the script is replaced, so calls the host makes while letting go of the old
    // table are not counted in the new script.
    UnloadArchivePlugin();
    g_script = script;
    return AttachArchivePluginTable(&kTable);
}

uint8_t ScriptedByte(uint32_t index, uint64_t offset)
{
    // The last term keeps chunks apart: 7 * 65536 is a multiple of 256, so without it every 64 KB
    // chunk would repeat the first. For entry 1, offset 0 gives 31 and offset 65536 gives 32.
    return static_cast<uint8_t>((offset * 7 + index * 31 + (offset >> 16)) & 0xFF);
}

const ArchivePluginApi* ScriptedTable()
{
    return &kTable;
}

} // namespace lorva::test
