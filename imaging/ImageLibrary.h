// Binding of the codec library image.dll, once, on the UI thread at start-up: the UI thread's COM
// apartment, its shared WIC imaging factory, and the library's entry points. Every entry point may be
// missing; each caller tests the pointer it needs and skips its step without it.
#pragma once

#include <string>
#include <wincodec.h>

#include "imaging/ImageLibraryApi.h"

namespace lorva {

// Enters the single-threaded apartment, creates the shared factory and binds "image.dll" from the
// program's folder, else by plain name from the application and system folders only (never from the
// current directory). A second call changes nothing. The result is IsHeifAvailable().
bool LoadImageLibrary();

// Same as LoadImageLibrary, but binds the library at `firstPath` and then, when `plainName` is not null,
// by that plain name with the same safe search. Used by LoadImageLibrary and by tests.
bool LoadImageLibraryFrom(const std::wstring& firstPath, const wchar_t* plainName);

// Undoes the binding: de-initialises and frees the library, releases the shared factory, leaves the
// apartment when the binding entered it.
void UnloadImageLibrary();

// img_load_heif_file is bound: the test for the presence of the codec library.
bool IsHeifAvailable();

// The bound entry points (all null before binding or without the library). Read-only after start-up.
const ImageLibraryApi& ImageLib();

// The UI thread's imaging factory, or null. Used on the UI thread only.
IWICImagingFactory* SharedWicFactory();

// The executable's folder with its trailing backslash (".\" when it cannot be read).
const std::wstring& ProgramFolder();

} // namespace lorva
