#include "Fixtures.h"

#include <gtest/gtest.h>

#include "framework/platform/ComPtr.h"
#include "imaging/CurrentImage.h"
#include "framework/vesk/WideFormat.h"
#include "imaging/ImageLibrary.h"

using lorva::ComPtr;

namespace fixtures {

namespace {

HMODULE g_double = nullptr;

// GDI+ runs for the whole test program, as it does for the viewer.
class ImagingEnvironment : public ::testing::Environment {
public:
    void SetUp() override { lorva::CurrentImage::StartGdiplus(); }
    void TearDown() override
    {
        lorva::UnloadImageLibrary();
        lorva::CurrentImage::ShutdownGdiplus();
    }
};
[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ImagingEnvironment);

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Put(uint32_t code, int bits)
    {
        acc_ |= code << used_;
        used_ += bits;
        while (used_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    void Finish()
    {
        if (used_ > 0)
            bytes_.push_back(static_cast<uint8_t>(acc_));
        for (size_t i = 0; i < bytes_.size(); i += 255) {
            const size_t n = std::min<size_t>(255, bytes_.size() - i);
            out_.push_back(static_cast<uint8_t>(n));
            out_.insert(out_.end(), bytes_.begin() + i, bytes_.begin() + i + n);
        }
        out_.push_back(0);
    }

private:
    std::vector<uint8_t>& out_;
    std::vector<uint8_t> bytes_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

} // namespace

Picture Solid(uint32_t width, uint32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    Picture p{width, height, {}};
    p.bgra.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < p.bgra.size(); i += 4) {
        p.bgra[i] = b;
        p.bgra[i + 1] = g;
        p.bgra[i + 2] = r;
        p.bgra[i + 3] = a;
    }
    return p;
}

std::vector<uint8_t> EncodeWic(const GUID& container, const std::vector<Picture>& pages)
{
    IWICImagingFactory* factory = lorva::SharedWicFactory();
    if (!factory)
        return {};
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put())))
        return {};
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(container, nullptr, encoder.Put())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)))
        return {};
    for (const Picture& page : pages) {
        ComPtr<IWICBitmap> bitmap;
        if (FAILED(factory->CreateBitmapFromMemory(page.width, page.height, GUID_WICPixelFormat32bppBGRA, page.width * 4,
                                                   static_cast<UINT>(page.bgra.size()),
                                                   const_cast<BYTE*>(page.bgra.data()), bitmap.Put())))
            return {};
        ComPtr<IWICBitmapFrameEncode> frame;
        ComPtr<IPropertyBag2> options;
        if (FAILED(encoder->CreateNewFrame(frame.Put(), options.Put())) || FAILED(frame->Initialize(options.Get())) ||
            FAILED(frame->SetSize(page.width, page.height)))
            return {};
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
        frame->SetPixelFormat(&format);
        if (FAILED(frame->WriteSource(bitmap.Get(), nullptr)) || FAILED(frame->Commit()))
            return {};
    }
    if (FAILED(encoder->Commit()))
        return {};
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    ULONG read = 0;
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size())
        return {};
    return bytes;
}

std::vector<uint8_t> MakeGif(uint16_t width, uint16_t height, const std::vector<GifFrame>& frames)
{
    std::vector<uint8_t> v = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(v, width);
    Put16(v, height);
    v.push_back(0x81);   // global colour table of 4 entries
    v.push_back(0);
    v.push_back(0);
    const uint8_t palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    v.insert(v.end(), palette, palette + 12);
    // Loop forever.
    const uint8_t netscape[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                0x03, 0x01, 0x00, 0x00, 0x00};
    v.insert(v.end(), netscape, netscape + sizeof(netscape));
    for (const GifFrame& f : frames) {
        if (f.delay >= 0) {
            v.push_back(0x21);
            v.push_back(0xF9);
            v.push_back(4);
            v.push_back(static_cast<uint8_t>(((f.disposal & 7) << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
            Put16(v, static_cast<uint32_t>(f.delay));
            v.push_back(static_cast<uint8_t>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
            v.push_back(0);
        }
        v.push_back(0x2C);
        Put16(v, f.left);
        Put16(v, f.top);
        Put16(v, f.width);
        Put16(v, f.height);
        v.push_back(0);
        v.push_back(2);   // LZW minimum code size
        // Clear code before every two literals keeps every code 3 bits wide.
        BitWriter bits(v);
        for (size_t i = 0; i < f.indices.size(); ++i) {
            if (i % 2 == 0)
                bits.Put(4, 3);
            bits.Put(f.indices[i], 3);
        }
        bits.Put(5, 3);
        bits.Finish();
    }
    v.push_back(0x3B);
    return v;
}

std::vector<uint8_t> MakeIco(const std::vector<IconEntry>& entries)
{
    std::vector<std::vector<uint8_t>> images;
    for (const IconEntry& e : entries) {
        if (e.png) {
            images.push_back(EncodeWic(GUID_ContainerFormatPng, {e.picture}));
            continue;
        }
        std::vector<uint8_t> bmp;
        const uint32_t w = e.picture.width, h = e.picture.height;
        Put32(bmp, 40);
        Put32(bmp, w);
        Put32(bmp, h * 2);
        Put16(bmp, 1);
        Put16(bmp, 32);
        for (int i = 0; i < 6; ++i)
            Put32(bmp, 0);
        for (uint32_t y = 0; y < h; ++y) {   // bottom-up rows
            const uint8_t* row = e.picture.bgra.data() + static_cast<size_t>(h - 1 - y) * w * 4;
            bmp.insert(bmp.end(), row, row + w * 4);
        }
        const uint32_t maskStride = ((w + 31) / 32) * 4;
        bmp.insert(bmp.end(), static_cast<size_t>(maskStride) * h, 0);
        images.push_back(std::move(bmp));
    }
    std::vector<uint8_t> v;
    Put16(v, 0);
    Put16(v, 1);
    Put16(v, static_cast<uint32_t>(entries.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Picture& p = entries[i].picture;
        v.push_back(static_cast<uint8_t>(p.width >= 256 ? 0 : p.width));
        v.push_back(static_cast<uint8_t>(p.height >= 256 ? 0 : p.height));
        v.push_back(0);
        v.push_back(0);
        Put16(v, 1);
        Put16(v, 32);
        Put32(v, static_cast<uint32_t>(images[i].size()));
        Put32(v, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        v.insert(v.end(), image.begin(), image.end());
    return v;
}

TempDir::TempDir()
{
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    wchar_t name[64] = {};
    Vesk::FormatW(name, 64, L"lorva_imaging_%lu_%d", GetCurrentProcessId(), ++counter);
    dir_ = std::wstring(base) + name;
    CreateDirectoryW(dir_.c_str(), nullptr);
}

TempDir::~TempDir()
{
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((dir_ + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((dir_ + L"\\" + data.cFileName).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(dir_.c_str());
}

std::wstring TempDir::Write(const std::wstring& name, const std::vector<uint8_t>& bytes) const
{
    const std::wstring path = Path(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24)), written = 0;
            if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
                break;
            done += written;
        }
        CloseHandle(file);
    }
    return path;
}

std::wstring TestFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

bool BindDouble(const wchar_t* dllName)
{
    lorva::UnloadImageLibrary();
    lorva::LoadImageLibraryFrom(TestFolder() + dllName, nullptr);
    g_double = GetModuleHandleW(dllName);
    if (!g_double)
        return false;
    ConfigureDouble(DoubleScript{});
    return GetProcAddress(g_double, "double_configure") != nullptr;
}

void BindNone()
{
    lorva::UnloadImageLibrary();
    g_double = nullptr;
    lorva::LoadImageLibraryFrom(TestFolder() + L"no_such_library.dll", nullptr);
}

bool BindBuiltLibrary()
{
    lorva::UnloadImageLibrary();
    g_double = nullptr;
    wchar_t full[MAX_PATH] = {};
    if (!GetFullPathNameW((TestFolder() + L"..\\bin\\image.dll").c_str(), MAX_PATH, full, nullptr) ||
        GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES)
        return false;
    lorva::LoadImageLibraryFrom(full, nullptr);
    return GetModuleHandleW(full) != nullptr;
}

void ConfigureDouble(const DoubleScript& script)
{
    if (auto fn = reinterpret_cast<DoubleConfigureFn>(
            reinterpret_cast<void*>(GetProcAddress(g_double, "double_configure"))))
        fn(&script);
}

std::string DoubleCalls()
{
    auto fn = reinterpret_cast<DoubleCallsFn>(reinterpret_cast<void*>(GetProcAddress(g_double, "double_calls")));
    return fn ? fn() : std::string("<no double>");
}

DoubleCounters DoubleCount()
{
    DoubleCounters c{};
    if (auto fn = reinterpret_cast<DoubleCountersFn>(
            reinterpret_cast<void*>(GetProcAddress(g_double, "double_counters"))))
        fn(&c);
    return c;
}

} // namespace fixtures
