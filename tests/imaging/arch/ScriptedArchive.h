// A scripted archive plug-in table in this process, for tests of the host where the real plug-in cannot
// show a rule (prompt counts, byte limits, solid blocks, cancellation between chunks). One archive is
// scripted at a time; the table keeps what the host asked for. Bind it with Bind() (which unbinds any
// plug-in first) and unbind with lorva::UnloadArchivePlugin().
#pragma once

#include "archive/ArchiveApi.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lorva::test {

struct ScriptedEntry {
    std::wstring path;
    uint64_t size = 0;         // reported size
    bool sizeKnown = true;
    int64_t bytes = -1;        // bytes actually written (-1: size)
    bool directory = false;
    bool blockKnown = false;
    uint32_t block = 0;
    bool infoFails = false;    // GetEntryInfo refuses this index
    bool encrypted = false;    // extraction needs the password
};

struct ScriptedArchive {
    std::vector<ScriptedEntry> entries;
    uint32_t solid = 0;
    int32_t openResult = 0;        // returned by OpenArchive (0: success)
    bool openGivesNoHandle = false;
    bool headersEncrypted = false; // opening needs the password
    std::wstring password = L"secret";
    int32_t initializeResult = 0;
    std::wstring filter = L"*.zip;*.7z";

    // What the host did.
    int openCalls = 0;
    int closeCalls = 0;
    int passwordCalls = 0;
    std::vector<uint32_t> extracted;              // ExtractEntry's indices, in order
    std::vector<uint64_t> extractLimits;          // ExtractEntry's maxBytes
    std::vector<std::vector<int32_t>> batches;    // ExtractEntries' index lists
    std::vector<uint64_t> batchLimits;
    // Called before each chunk is written (the position of the entry and the chunk's number).
    std::function<void(uint32_t index, int chunk)> beforeChunk;
};

// The script in effect; reset by Bind().
ScriptedArchive& Script();
// Binds the scripted table with `script` as its archive; true when the host accepted it.
bool Bind(const ScriptedArchive& script);
// The byte at `offset` of entry `index` (the scripted content).
uint8_t ScriptedByte(uint32_t index, uint64_t offset);
// The table itself (for tests that wrap or inspect it).
const ArchivePluginApi* ScriptedTable();

} // namespace lorva::test
