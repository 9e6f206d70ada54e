// A test double of the text-recognition plug-in (plugins\ocr.dll). Its behaviour file sets how long
// its Probe takes and what it answers, and what Recognize returns (a text, a null text, a code, or a hang
// until cancelled); every call is logged with its thread.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "DoubleSupport.h"

namespace {

struct Image {
    uint32_t size;
    uint32_t width;
    uint32_t height;
    uint32_t stride;
    const uint8_t* pixels;
    uint64_t byteCount;
};

// The image is embedded, not pointed to: it fills bytes 8 to 47, which puts language at 40 + 8 =
// 48 minus the 8 bytes of its own, and the padding fields spell out the gaps.
struct Request {
    uint32_t size;
    uint32_t padding;
    Image image;
    const wchar_t* language;
    uint32_t features;
    uint32_t padding2;
    int (*cancel)(void* user);
    void* user;
};
// Holds for 64-bit pointers only, so a 32-bit build stops here instead of misreading the host's
// records.
static_assert(sizeof(Request) == 72 && offsetof(Request, cancel) == 56);

struct Result {
    uint32_t size;
    uint32_t padding;
    const wchar_t* text;
    uint64_t own0;
    void* own1;
};
static_assert(sizeof(Result) == 32);

struct Table {
    uint32_t size;
    uint32_t padding;
    const wchar_t* name;
    uint32_t capabilities;
    uint32_t padding2;
    int (*Probe)();
    int (*Open)(void** session);
    int (*Recognize)(void* session, const Request* request, Result** result);
    void (*FreeResult)(void* session, Result* result);
    void (*Close)(void* session);
};
static_assert(sizeof(Table) == 64 && offsetof(Table, Probe) == 24 && offsetof(Table, Close) == 56);

// Only its address matters: it gives Open a non-null session to hand out. The other calls ignore
// the session.
int g_session = 0;

// Sleeps on the caller's thread, so the host feels the whole of probe_ms. The result is read after
// the sleep, and a change to the file made meanwhile still counts.
int Probe()
{
    const DWORD delay = static_cast<DWORD>(doubles::BehaviourInt("probe_ms", 0));
    doubles::Log("Probe(%lu ms)", static_cast<unsigned long>(delay));
    Sleep(delay);
    return static_cast<int>(doubles::BehaviourInt("probe_result", 0));
}

int Open(void** session)
{
    doubles::Log("Open");
    *session = &g_session;
    return 0;
}

int Recognize(void*, const Request* request, Result** result)
{
    const std::string mode = doubles::BehaviourText("recognize", "text");
    doubles::Log("Recognize(%s, %ux%u stride=%u)", mode.c_str(), request->image.width, request->image.height,
                 request->image.stride);
    if (mode == "hang") {
        const DWORD limit = static_cast<DWORD>(doubles::BehaviourInt("hang_ms", 3000));
        const ULONGLONG start = GetTickCount64();
        while (GetTickCount64() - start < limit) {
            Sleep(10);
        }
        doubles::Log("Recognize ended");
        return 5;
    }
    // "code:7" returns 7, the number starting at offset 5. The result pointer is left untouched,
    // so there is nothing for the caller to free.
    if (mode.rfind("code:", 0) == 0) {
        return std::atoi(mode.c_str() + 5);
    }
    auto* out = new Result{};
    out->size = 32;
    auto* text = new std::wstring;
    for (char c : doubles::BehaviourText("text", "double text")) {
        *text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    // own1 owns the string that text points into, so text stays valid until FreeResult.
    out->own1 = text;
    // In "null" mode the string is still allocated and kept in own1, so FreeResult works the same
    // for both kinds of result.
    out->text = mode == "null" ? nullptr : text->c_str();
    *result = out;
    return 0;
}

void FreeResult(void*, Result* result)
{
    doubles::Log("FreeResult");
    // The cast restores the type given to new, which delete needs to run the string's destructor.
    // It must come before the result itself is deleted, as own1 is read from it.
    delete static_cast<std::wstring*>(result->own1);
    delete result;
}

void Close(void*)
{
    doubles::Log("Close");
}

// Constant and static, so the pointer handed out by the query stays good for as long as the
// library is loaded. The leading 64 is the table's own size, as asserted above.
const Table g_table = {64, 0, L"ocr double", 0, 0, Probe, Open, Recognize, FreeResult, Close};

}  // namespace

// Accepts whatever version the host asks for and only logs it; 1 is returned in every case.
extern "C" __declspec(dllexport) int Lorva_QueryOcrProvider(uint32_t version, const Table** out)
{
    doubles::Log("Query(%u)", version);
    *out = &g_table;
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // The name goes first, or the attach line would land in another log.
        doubles::SetDoubleName("ocr");
        doubles::Log("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        doubles::Log("detach");
    }
    return TRUE;
}
