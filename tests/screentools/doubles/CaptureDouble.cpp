// A test double of the capture plug-in (plugins\capture.dll). Its behaviour file says what its table
// looks like and how each call answers; every call is logged with its thread. A capture ends through a
// thread timer started inside StartCapture, so its completion comes on the host's UI thread the way a
// real plug-in's would. In service mode it runs the capture through the annotation service the host
// lent it, over a desktop of its own (four coloured quarters).
//
// Build variants: CAPTURE_DOUBLE_OPTIONAL_EXPORTS adds Lorva_BindAnnotationService and
// Lorva_SetPluginLanguage.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DoubleSupport.h"

namespace {

// The records as the plug-in interface documents them.
struct Image {
    // The double writes 32 here for the images it hands out, the size of the whole record.
    uint32_t size;
    uint32_t width;
    uint32_t height;
    // Bytes from one row to the next. It may exceed 4 × width, and the "broken" mode makes it
    // smaller on purpose.
    uint32_t stride;
    const uint8_t* pixels;
    uint64_t byteCount;
};
static_assert(sizeof(Image) == 32);

using DoneFn = void (*)(void* context, int code, const Image* image);
using RegionFn = void (*)(void* context, int code, const RECT* rect);

struct Selection {
    uint32_t size;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    // Brings the integers to 24 bytes, so the pointers after them begin at a multiple of 8.
    uint32_t padding;
    void* user;
    uint32_t (*RenderDesktop)(void* user, HDC dc);
    // This and the next entry are not used here. They stay null because StartCapture clears the
    // whole record.
    void* QuerySnapRects;
    void* StartScrollCapture;
};
// Six integers of 4 bytes and four pointers of 8 make 56, so the double builds only with 64-bit
// pointers.
static_assert(sizeof(Selection) == 56);

// The host's table as Lorva_BindAnnotationService receives it. The double calls
// BeginCaptureSelection alone; the other entries are there to keep that one at its offset.
struct Service {
    uint32_t size;
    uint32_t version;
    uint32_t (*OpenImageForAnnotation)(const Image*, void (*)(void*, uint32_t, const Image*), void*);
    uint32_t (*BeginCaptureSelection)(const Selection*, void (*)(void*, uint32_t, const Image*), void*);
    void* BeginRegionSelection;
    uint32_t (*CancelAnnotationSession)();
    uint32_t (*IsAnnotationSessionActive)();
    void (*SetAnnotationLanguage)(const wchar_t*);
};
static_assert(sizeof(Service) == 56);

// After the two integers the entries stand 8 bytes apart, from Init at 8 to SelectRecordingRegion
// at 80. The behaviour file names entries by these offsets.
struct Table {
    uint32_t size;
    uint32_t flags;
    int (*Init)();
    void (*Shutdown)();
    int (*StartCapture)(DoneFn done, void* context);
    void* entry32;
    void* entry40;
    int (*PinImage)(const Image* image);
    int (*PinText)(const wchar_t* text);
    void (*ShowPins)(bool show);
    void (*CloseAllPins)();
    int (*SelectRecordingRegion)(RegionFn done, void* context);
};
static_assert(sizeof(Table) == 88);
// Lorva_QueryCapturePlugin passes the offsets as plain numbers, so an entry that moved would let
// null_entries blank the wrong one.
static_assert(offsetof(Table, StartCapture) == 24 && offsetof(Table, ShowPins) == 64);
static_assert(offsetof(Table, SelectRecordingRegion) == 80);

// Null until a service is bound and again after an unbinding or a refusal.
const Service* g_service = nullptr;
// The host gets a pointer to this table and keeps calling through it, so it cannot be a local of
// the query.
Table g_table = {};
// Set while a capture is running and cleared when it is delivered.
DoneFn g_done = nullptr;
void* g_doneContext = nullptr;
RegionFn g_regionDone = nullptr;
void* g_regionContext = nullptr;
// Holds the pixels that a delivered image points to. The next capture fills it anew.
std::vector<uint8_t> g_pixels;

// The double's desktop and screenshots: four quarters, red top left, green top right, blue bottom
// left, yellow bottom right (B, G, R, A).
void QuarterColour(int x, int y, int width, int height, uint8_t* bgra)
{
    // The halves are cut with integer division: at width 6 the columns 0 to 2 are left and 3 to 5
    // right. With an odd width the middle column counts as right.
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    static const uint8_t colours[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}};
    const uint8_t* c = colours[(bottom ? 2 : 0) + (right ? 1 : 0)];
    bgra[0] = c[0];
    bgra[1] = c[1];
    bgra[2] = c[2];
    bgra[3] = 255;
}

// The host is not expected to call the entries at 32 and 40. If it does, the line breaks the tests
// that compare the whole log.
void Unexpected32() { doubles::Log("UNEXPECTED entry32"); }
void Unexpected40() { doubles::Log("UNEXPECTED entry40"); }

int Init()
{
    const int result = static_cast<int>(doubles::BehaviourInt("init_result", 0));
    doubles::Log("Init -> %d", result);
    return result;
}

void Shutdown()
{
    doubles::Log("Shutdown");
}

// The callback is cleared before it is called, so a capture completes at most once, and a new
// capture started inside the callback is not wiped out afterwards.
void Deliver(int code, const Image* image)
{
    DoneFn done = g_done;
    g_done = nullptr;
    if (done != nullptr) {
        done(g_doneContext, code, image);
    }
}

void FinishCapture(void*)
{
    const std::string mode = doubles::BehaviourText("capture", "image");
    doubles::Log("done(%s)", mode.c_str());
    if (mode == "cancel") {
        Deliver(6, nullptr);
    } else if (mode == "fail") {
        Deliver(5, nullptr);
    } else if (mode.rfind("code:", 0) == 0) {
        // The number begins after the five characters of "code:", so "code:4" delivers 4.
        Deliver(std::atoi(mode.c_str() + 5), nullptr);
    } else {
        const int width = static_cast<int>(doubles::BehaviourInt("capture_width", 320));
        const int height = static_cast<int>(doubles::BehaviourInt("capture_height", 200));
        const int padding = static_cast<int>(doubles::BehaviourInt("capture_row_padding", 0));
        const uint32_t stride = static_cast<uint32_t>(width * 4 + padding);
        const uint8_t alpha = static_cast<uint8_t>(doubles::BehaviourInt("capture_alpha", 255));
        // Everything starts at zero and the loops write only the pixels, so the padding stays
        // zero. With 320 x 200 and 8 bytes of padding this is 1288 × 200 = 257600 bytes.
        g_pixels.assign(static_cast<size_t>(stride) * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* pixel = g_pixels.data() + static_cast<size_t>(y) * stride + x * 4;
                QuarterColour(x, y, width, height, pixel);
                // Replaces the 255 that QuarterColour wrote. The colour is not scaled with it, so
                // the image has straight alpha: red at 128 is 0, 0, 255, 128.
                pixel[3] = alpha;
            }
        }
        Image image = {32, static_cast<uint32_t>(width), static_cast<uint32_t>(height), stride, g_pixels.data(),
                       g_pixels.size()};
        if (mode == "broken") {
            // The buffer keeps its full rows and only the number is wrong, so a host that did read
            // the image would stay inside the memory.
            image.stride = static_cast<uint32_t>(width * 4 - 1);  // below 4 × width
        }
        Deliver(0, &image);
    }
}

uint32_t RenderDesktop(void*, HDC dc)
{
    BITMAP bitmap = {};
    HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
    GetObjectW(selected, sizeof(bitmap), &bitmap);
    doubles::Log("RenderDesktop(%ldx%ld)", bitmap.bmWidth, bitmap.bmHeight);
    auto* bits = static_cast<uint8_t*>(bitmap.bmBits);
    // GDI gives the address of the bits for a DIB section only. With another kind of bitmap there
    // is nothing to paint into, and the service is told so with an error.
    if (bits == nullptr) {
        return 5;
    }
    for (LONG y = 0; y < bitmap.bmHeight; ++y) {
        for (LONG x = 0; x < bitmap.bmWidth; ++x) {
            // Paints straight into the bits, 4 bytes a pixel with the first row at the top, and
            // steps by the bitmap's own row length.
            QuarterColour(x, y, bitmap.bmWidth, bitmap.bmHeight,
                          bits + static_cast<size_t>(y) * bitmap.bmWidthBytes + x * 4);
        }
    }
    return 0;
}

// Hands the service's code and image on unchanged, so the host sees the service's own codes. The
// context is not needed because the pending capture is kept in the globals.
void ServiceDone(void*, uint32_t code, const Image* image)
{
    doubles::Log("service done(%u, %ux%u)", code, image ? image->width : 0, image ? image->height : 0);
    Deliver(static_cast<int>(code), image);
}

int StartCapture(DoneFn done, void* context)
{
    const int result = static_cast<int>(doubles::BehaviourInt("start_result", 0));
    const std::string mode = doubles::BehaviourText("capture", "image");
    doubles::Log("StartCapture(%s) -> %d", mode.c_str(), result);
    // A refused start returns before the callback is stored, so the host gets the error once, as
    // the return value, and no completion later.
    if (result != 0) {
        return result;
    }
    // Stored before the service is called, so that a session that ends early already finds the
    // callback.
    g_done = done;
    g_doneContext = context;
    if (mode == "service") {
        if (g_service == nullptr) {
            doubles::Log("no service");
            return 5;
        }
        Selection selection = {};
        selection.size = sizeof(selection);
        selection.left = static_cast<int32_t>(doubles::BehaviourInt("desktop_left", 0));
        selection.top = static_cast<int32_t>(doubles::BehaviourInt("desktop_top", 0));
        // The record takes edges and not sizes: left 100 and width 600 give right 700.
        selection.right = selection.left + static_cast<int32_t>(doubles::BehaviourInt("desktop_width", 1280));
        selection.bottom = selection.top + static_cast<int32_t>(doubles::BehaviourInt("desktop_height", 800));
        selection.RenderDesktop = RenderDesktop;
        const uint32_t begun = g_service->BeginCaptureSelection(&selection, ServiceDone, nullptr);
        doubles::Log("BeginCaptureSelection -> %u", begun);
        if (begun != 0) {
            // The error goes back as the return value. The callback is dropped so that it cannot
            // be reported a second time.
            g_done = nullptr;
            return static_cast<int>(begun);
        }
        return 0;
    }
    // FinishCapture reads the mode again when the timer fires, so the behaviour file as it is then
    // decides the outcome.
    doubles::RunLater(static_cast<unsigned>(doubles::BehaviourInt("capture_delay", 20)), FinishCapture, nullptr);
    return 0;
}

int PinImage(const Image* image)
{
    const int result = static_cast<int>(doubles::BehaviourInt("pin_image_result", 0));
    if (image == nullptr) {
        doubles::Log("PinImage(null) -> %d", result);
        return result;
    }
    // The first pixel is logged in the order B, G, R, A, which lets a test see whether the alpha
    // arrived straight or premultiplied.
    const uint8_t* p = image->pixels;
    doubles::Log("PinImage(size=%u w=%u h=%u stride=%u bytes=%llu first=%u,%u,%u,%u) -> %d", image->size,
                 image->width, image->height, image->stride, static_cast<unsigned long long>(image->byteCount), p[0],
                 p[1], p[2], p[3], result);
    return result;
}

int PinText(const wchar_t* text)
{
    const int result = static_cast<int>(doubles::BehaviourInt("pin_text_result", 0));
    doubles::Log("PinText(length=%lu) -> %d", static_cast<unsigned long>(text ? std::wcslen(text) : 0), result);
    return result;
}

void ShowPins(bool show)
{
    doubles::Log("ShowPins(%d)", show ? 1 : 0);
}

void CloseAllPins()
{
    doubles::Log("CloseAllPins");
}

// Works like Deliver: the callback is taken out before the call. Without further behaviour the
// region is (10, 20) to (330, 260), which is 320 x 240. The rectangle is a local and is gone once
// the callback returns.
void FinishRegion(void*)
{
    const std::string mode = doubles::BehaviourText("region", "rect");
    RegionFn done = g_regionDone;
    g_regionDone = nullptr;
    doubles::Log("region done(%s)", mode.c_str());
    if (done == nullptr) {
        return;
    }
    if (mode == "cancel") {
        done(g_regionContext, 6, nullptr);
        return;
    }
    RECT rect = {static_cast<LONG>(doubles::BehaviourInt("region_left", 10)),
                 static_cast<LONG>(doubles::BehaviourInt("region_top", 20)),
                 static_cast<LONG>(doubles::BehaviourInt("region_right", 330)),
                 static_cast<LONG>(doubles::BehaviourInt("region_bottom", 260))};
    done(g_regionContext, 0, &rect);
}

int SelectRecordingRegion(RegionFn done, void* context)
{
    const int result = static_cast<int>(doubles::BehaviourInt("select_result", 0));
    doubles::Log("SelectRecordingRegion -> %d", result);
    if (result != 0) {
        return result;
    }
    g_regionDone = done;
    g_regionContext = context;
    doubles::RunLater(20, FinishRegion, nullptr);
    return 0;
}

// Commas are put around both the list and the number so that whole numbers are compared. With
// "48,64" the search for ",8," finds nothing, where a plain search for 8 would hit the 48.
void* Entry(const std::string& nulls, int offset, void* entry)
{
    const std::string key = "," + std::to_string(offset) + ",";
    return ("," + nulls + ",").find(key) != std::string::npos ? nullptr : entry;
}

}  // namespace

// The table is built anew from the behaviour file at each query, so a test can change the file and
// query again without reloading the library.
extern "C" __declspec(dllexport) int Lorva_QueryCapturePlugin(uint32_t version, const Table** out)
{
    const int result = static_cast<int>(doubles::BehaviourInt("query_result", 1));
    doubles::Log("Query(%u) -> %d", version, result);
    const std::string nulls = doubles::BehaviourText("null_entries", "");
    g_table = {};
    // Only the reported number changes. The record itself keeps its 88 bytes and all its entries.
    g_table.size = static_cast<uint32_t>(doubles::BehaviourInt("table_size", 88));
    g_table.flags = static_cast<uint32_t>(doubles::BehaviourInt("flags", 15));
    g_table.Init = reinterpret_cast<int (*)()>(Entry(nulls, 8, reinterpret_cast<void*>(Init)));
    g_table.Shutdown = reinterpret_cast<void (*)()>(Entry(nulls, 16, reinterpret_cast<void*>(Shutdown)));
    g_table.StartCapture =
        reinterpret_cast<int (*)(DoneFn, void*)>(Entry(nulls, 24, reinterpret_cast<void*>(StartCapture)));
    g_table.entry32 = Entry(nulls, 32, reinterpret_cast<void*>(Unexpected32));
    g_table.entry40 = Entry(nulls, 40, reinterpret_cast<void*>(Unexpected40));
    g_table.PinImage = reinterpret_cast<int (*)(const Image*)>(Entry(nulls, 48, reinterpret_cast<void*>(PinImage)));
    g_table.PinText = reinterpret_cast<int (*)(const wchar_t*)>(Entry(nulls, 56, reinterpret_cast<void*>(PinText)));
    g_table.ShowPins = reinterpret_cast<void (*)(bool)>(Entry(nulls, 64, reinterpret_cast<void*>(ShowPins)));
    g_table.CloseAllPins = reinterpret_cast<void (*)()>(Entry(nulls, 72, reinterpret_cast<void*>(CloseAllPins)));
    g_table.SelectRecordingRegion =
        reinterpret_cast<int (*)(RegionFn, void*)>(Entry(nulls, 80, reinterpret_cast<void*>(SelectRecordingRegion)));
    // The table is handed out whatever the result says, so the refusal in query_result and a
    // missing table can be tried separately.
    if (out != nullptr) {
        *out = doubles::BehaviourInt("null_table", 0) != 0 ? nullptr : &g_table;
    }
    return result;
}

#ifdef CAPTURE_DOUBLE_OPTIONAL_EXPORTS
extern "C" __declspec(dllexport) int Lorva_BindAnnotationService(uint32_t version, const Service* service)
{
    // Taking the service back with a null is answered with 1 whatever bind_result says.
    const int result = service == nullptr ? 1 : static_cast<int>(doubles::BehaviourInt("bind_result", 1));
    if (service == nullptr) {
        doubles::Log("Bind(%u, null) -> %d", version, result);
    } else {
        doubles::Log("Bind(%u, size=%u version=%u) -> %d", version, service->size, service->version, result);
    }
    g_service = result != 0 ? service : nullptr;
    return result;
}

extern "C" __declspec(dllexport) void Lorva_SetPluginLanguage(const wchar_t* file)
{
    doubles::Log("SetPluginLanguage(%s)", doubles::Narrow(file).c_str());
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // The name comes first because the line after it already writes to the log.
        doubles::SetDoubleName("capture");
        doubles::Log("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        // Written when the library is unloaded, which is how the tests can tell an unloading from
        // a mere unbinding.
        doubles::Log("detach");
    }
    return TRUE;
}
