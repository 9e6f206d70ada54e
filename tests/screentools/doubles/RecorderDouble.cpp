// A test double of the recorder plug-in (plugins\recorder.dll). Its behaviour file sets what the table
// offers and how each call answers; every call is logged with its thread, the recording request byte by
// byte. The capability probe runs on a thread of its own and calls back from there after a delay; a
// recording ends through a thread timer started inside StartRecording (on the host's UI thread).
//
// Build variants: RECORDER_DOUBLE_SEED (Lorva_SeedRecorderCapabilities), RECORDER_DOUBLE_PROBE
// (Lorva_StartRecorderProbe), RECORDER_DOUBLE_FAULTS (Lorva_TestRecorderFaults).
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "DoubleSupport.h"

namespace {

// Six 4-byte fields put path at offset 24. The padding field makes that gap visible, so it appears
// in the logged bytes too.
struct Request {
    uint32_t size;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint32_t padding;
    const wchar_t* path;
    uint32_t fps;
    uint32_t bitrate;
    uint32_t stopMs;
    uint32_t format;
    uint64_t flag;
    uint64_t audio;
};
static_assert(sizeof(Request) == 64);
static_assert(offsetof(Request, path) == 24 && offsetof(Request, audio) == 56);

using DoneFn = void (*)(void* context, int failed, const wchar_t* path, uint32_t hr);
using ProbeFn = void (*)(void* user);

// The entryNN fields are named after their byte offsets, which the assertions below help to hold
// in place.
struct Table {
    uint32_t size;
    uint32_t padding;
    int (*Init)();
    int (*StartRecording)(const Request* request, DoneFn done, void* context);
    void* entry24;
    void* entry32;
    void (*Shutdown)();
    uint32_t formats;
    uint32_t padding2;
    uint64_t flags;
    void* entry64;
    uint64_t audioModes;
};
static_assert(sizeof(Table) == 80);
static_assert(offsetof(Table, Shutdown) == 40 && offsetof(Table, formats) == 48 && offsetof(Table, flags) == 56);
static_assert(offsetof(Table, entry64) == 64 && offsetof(Table, audioModes) == 72);

// The one table the host gets a pointer to. It is writable because the query resets it and Init
// fills in the capabilities later, so the host sees those values change through the pointer it
// already holds.
Table g_table = {};
// One recording at a time: a second StartRecording overwrites the callback, context and path of
// the first.
DoneFn g_done = nullptr;
void* g_doneContext = nullptr;
std::wstring g_path;
// Number of the latest probe request. A probe thread compares its own number with it to learn
// whether it has been superseded.
std::atomic<int> g_probeGeneration{0};

// These three fill table slots that the host should leave alone; a call shows up in the log as
// UNEXPECTED.
void Unexpected24() { doubles::Log("UNEXPECTED entry24"); }
void Unexpected32() { doubles::Log("UNEXPECTED entry32"); }
void Unexpected64() { doubles::Log("UNEXPECTED entry64"); }

int Init()
{
    const int result = static_cast<int>(doubles::BehaviourInt("init_result", 0));
    // The capabilities are set even when init_result reports a failure. Before Init they are zero,
    // as the query cleared them.
    g_table.formats = static_cast<uint32_t>(doubles::BehaviourInt("formats", 7));
    g_table.audioModes = static_cast<uint64_t>(doubles::BehaviourInt("audio_modes", 15));
    g_table.flags = static_cast<uint64_t>(doubles::BehaviourInt("flags", 1));
    doubles::Log("Init -> %d", result);
    return result;
}

void Shutdown()
{
    doubles::Log("Shutdown");
}

void FinishRecording(void*)
{
    DoneFn done = g_done;
    // Cleared before the callback runs, so that a StartRecording made from inside it keeps the
    // pointer it stores. It also makes a second timer for the same recording end at the null check
    // below.
    g_done = nullptr;
    const std::string mode = doubles::BehaviourText("done", "saved");
    doubles::Log("recording done(%s)", mode.c_str());
    if (done == nullptr) {
        return;
    }
    if (mode == "failed") {
        // The default code is E_FAIL. BehaviourInt returns 64 bits, so the value survives as
        // positive until the cast to uint32_t.
        done(g_doneContext, 1, nullptr, static_cast<uint32_t>(doubles::BehaviourInt("done_hr", 0x80004005)));
    } else if (mode == "nullpath") {
        done(g_doneContext, 0, nullptr, 0);
    } else {
        // Any mode other than "failed" and "nullpath" counts as saved.
        done(g_doneContext, 0, g_path.c_str(), 0);
    }
}

int StartRecording(const Request* request, DoneFn done, void* context)
{
    const int result = static_cast<int>(doubles::BehaviourInt("start_result", 0));
    std::string bytes;
    const auto* raw = reinterpret_cast<const uint8_t*>(request);
    // Dumps all 64 bytes in memory order, whatever the size field says, as 128 hex digits. A
    // 32-bit 64 therefore reads "40000000". A null request leaves the dump empty.
    for (size_t i = 0; request != nullptr && i < sizeof(Request); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%02x", raw[i]);
        bytes += hex;
    }
    doubles::Log("StartRecording(bytes=%s path=%s) -> %d", bytes.c_str(),
                 doubles::Narrow(request ? request->path : nullptr).c_str(), result);
    // On this path nothing is stored or scheduled, so done is never called for this request.
    if (result != 0 || request == nullptr) {
        return result;
    }
    // Copied, because the timer fires after this call has returned and the host's request may be
    // gone by then.
    g_path = request->path != nullptr ? request->path : L"";
    g_done = done;
    g_doneContext = context;
    // The calling thread must pump messages, or the recording never ends.
    doubles::RunLater(static_cast<unsigned>(doubles::BehaviourInt("done_delay", 20)), FinishRecording, nullptr);
    return 0;
}

#ifdef RECORDER_DOUBLE_PROBE
// Carries one probe's settings to its thread, which takes ownership. They are read from the file
// before the thread starts, so later edits do not affect a probe under way.
struct Probe {
    ProbeFn callback;
    void* user;
    int generation;
    DWORD delayMs;
    HMODULE self;  // a reference of the probe's own: the host may unload the plug-in while it sleeps
};

DWORD WINAPI ProbeThread(void* parameter)
{
    Probe probe = *static_cast<Probe*>(parameter);
    // Copied and freed at once, since the function never returns to a place where it could be done
    // later.
    delete static_cast<Probe*>(parameter);
    Sleep(probe.delayMs);
    // Checked only after the sleep, so a superseded probe still waits out its delay. Example: a
    // probe starts as 1, StartProbe(null) raises the counter to 2, and the thread logs "probe
    // stopped" without calling back.
    if (g_probeGeneration.load() != probe.generation) {
        doubles::Log("probe stopped");
    } else {
        doubles::Log("probe callback");
        probe.callback(probe.user);
    }
    // Drops the reference and ends the thread in one system call. With a plain FreeLibrary the
    // code could be unmapped before the thread got back to its return.
    FreeLibraryAndExitThread(probe.self, 0);
}
#endif

}  // namespace

extern "C" __declspec(dllexport) int Lorva_QueryRecorderPlugin(uint32_t version, const Table** out)
{
    const int result = static_cast<int>(doubles::BehaviourInt("query_result", 1));
    doubles::Log("Query(%u) -> %d", version, result);
    // Each query starts the table over, so capabilities set by an earlier Init are gone until Init
    // runs again.
    g_table = {};
    // The size can be set to something other than the real 80, to see how the host treats a table
    // of another size.
    g_table.size = static_cast<uint32_t>(doubles::BehaviourInt("table_size", 80));
    g_table.Init = Init;
    g_table.StartRecording = StartRecording;
    g_table.entry24 = reinterpret_cast<void*>(Unexpected24);
    g_table.entry32 = reinterpret_cast<void*>(Unexpected32);
    g_table.Shutdown = Shutdown;
    g_table.entry64 = reinterpret_cast<void*>(Unexpected64);
    // The table is handed out even when query_result makes the return value 0.
    if (out != nullptr) {
        *out = &g_table;
    }
    return result;
}

extern "C" __declspec(dllexport) void Lorva_SetPluginLanguage(const wchar_t* file)
{
    doubles::Log("SetPluginLanguage(%s)", doubles::Narrow(file).c_str());
}

#ifdef RECORDER_DOUBLE_SEED
// Only logs the values; they do not reach the table, whose capabilities come from Init.
extern "C" __declspec(dllexport) int Lorva_SeedRecorderCapabilities(uint32_t formats, uint64_t audioModes)
{
    const int result = static_cast<int>(doubles::BehaviourInt("seed_result", 1));
    doubles::Log("Seed(formats=%u audio=%llu) -> %d", formats, static_cast<unsigned long long>(audioModes), result);
    return result;
}
#endif

#ifdef RECORDER_DOUBLE_PROBE
extern "C" __declspec(dllexport) int Lorva_StartRecorderProbe(ProbeFn callback, void* user)
{
    // Raised before the null check, so a call with a null callback serves as "stop": it starts
    // nothing and outdates the running probe. A start that fails below has the same effect on
    // earlier probes.
    const int generation = ++g_probeGeneration;
    if (callback == nullptr) {
        doubles::Log("StartProbe(null)");
        return 0;
    }
    const int result = static_cast<int>(doubles::BehaviourInt("probe_result", 0));
    doubles::Log("StartProbe -> %d", result);
    if (result != 0) {
        return result;
    }
    HMODULE self = nullptr;
    // Unlike LibraryFolder, this call does add a reference, which keeps the code mapped until
    // ProbeThread gives it back.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ProbeThread), &self)) {
        return 1;
    }
    auto* probe =
        new Probe{callback, user, generation, static_cast<DWORD>(doubles::BehaviourInt("probe_ms", 2000)), self};
    HANDLE thread = CreateThread(nullptr, 0, ProbeThread, probe, 0, nullptr);
    if (thread == nullptr) {
        // With no thread to take them over, the record and the module reference are released here.
        delete probe;
        FreeLibrary(self);
        return 1;
    }
    // Closing the handle does not stop the thread; it only gives up a handle nobody waits on.
    CloseHandle(thread);
    return 0;
}
#endif

#ifdef RECORDER_DOUBLE_FAULTS
extern "C" __declspec(dllexport) int Lorva_TestRecorderFaults()
{
    doubles::Log("UNEXPECTED TestRecorderFaults called");
    return 0;
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        doubles::SetDoubleName("recorder");
        doubles::Log("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        doubles::Log("detach");
    }
    return TRUE;
}
