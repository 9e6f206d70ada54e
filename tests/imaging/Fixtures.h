// Fixtures the imaging tests make themselves: pictures encoded through WIC, GIF and icon files written
// byte by byte (through the tests' one GIF and icon writers in tests/support), a temporary folder, and
// the binding of the codec library (the test double, the built one or none).
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>
#include <wincodec.h>

#include "ImageLibraryDouble.h"
#include "support/GifWriter.h"
#include "support/TempFolder.h"

namespace fixtures {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;   // straight alpha
};

// A picture filled with one B, G, R, A colour.
Picture Solid(uint32_t width, uint32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255);

// Encodes pages with the WIC encoder of `container` (PNG, BMP, JPEG, TIFF, GIF); empty on failure.
std::vector<uint8_t> EncodeWic(const GUID& container, const std::vector<Picture>& pages);

// A GIF with the four-colour global palette 0 red, 1 green, 2 blue, 3 white, looping forever.
using GifFrame = lorva::test::GifFrame;
std::vector<uint8_t> MakeGif(uint16_t width, uint16_t height, const std::vector<GifFrame>& frames);

// An icon whose entries hold each picture as a 32-bit BMP or as the PNG that WIC encodes of it.
struct IconEntry {
    Picture picture;
    bool png = false;
};
std::vector<uint8_t> MakeIco(const std::vector<IconEntry>& entries);

// The tests' temporary folder (tests/support) with the names the imaging tests use.
class TempDir : public lorva::test::TempFolder {
public:
    std::wstring Path(const std::wstring& name) const { return PathOf(name); }
    std::wstring Write(const std::wstring& name, const std::vector<uint8_t>& bytes) const;
    const std::wstring& Dir() const { return TempFolder::Path(); }
};

std::wstring TestFolder();   // the folder of the test executable, with its trailing backslash

// Binds the named double DLL from the test folder (after undoing any earlier binding); true when the
// double's controls were found.
bool BindDouble(const wchar_t* dllName);
// Binds no library at all (the shared factory and the apartment still exist).
void BindNone();
// Binds the codec library the build made (bin\image.dll), the way the viewer binds it. False when it is
// not there; the build always makes it, so a test that needs it fails then.
bool BindBuiltLibrary();
void ConfigureDouble(const DoubleScript& script);
std::string DoubleCalls();
DoubleCounters DoubleCount();

} // namespace fixtures
