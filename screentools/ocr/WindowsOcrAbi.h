// The parts of the Windows Runtime classes that the built-in text-recognition provider uses, declared
// from the documented binary interface (this toolchain has no header for the OCR and imaging classes):
// Windows.Media.Ocr.OcrEngine with its result, lines and asynchronous operation,
// Windows.Graphics.Imaging.SoftwareBitmap's statics, and Windows.Storage.Streams.Buffer with its
// byte access. Slots the program never calls are declared with opaque arguments so that the tables
// keep their order.
#pragma once

#include <windows.h>
#include <hstring.h>
#include <inspectable.h>

#include <cstdint>

namespace lorva::winrt {

// The full class names under which the runtime finds an activation factory; GetFactory turns them
// into runtime strings.
inline constexpr wchar_t kOcrEngineClass[] = L"Windows.Media.Ocr.OcrEngine";
inline constexpr wchar_t kSoftwareBitmapClass[] = L"Windows.Graphics.Imaging.SoftwareBitmap";
inline constexpr wchar_t kBufferClass[] = L"Windows.Storage.Streams.Buffer";

// Windows.Graphics.Imaging.BitmapPixelFormat and BitmapAlphaMode.
inline constexpr int32_t kBitmapPixelFormatBgra8 = 87;
// Tells the bitmap how to read the colour bytes, so it has to agree with how the pixels were
// prepared.
inline constexpr int32_t kBitmapAlphaModePremultiplied = 0;
inline constexpr int32_t kBitmapAlphaModeStraight = 1;

// Windows.Foundation.AsyncStatus.
inline constexpr int32_t kAsyncStarted = 0;
inline constexpr int32_t kAsyncCompleted = 1;
inline constexpr int32_t kAsyncCanceled = 2;
inline constexpr int32_t kAsyncError = 3;

// {5BFFA85A-3384-3540-9940-699120D428A8}
inline constexpr GUID kIID_OcrEngineStatics = {
    0x5BFFA85A, 0x3384, 0x3540, {0x99, 0x40, 0x69, 0x91, 0x20, 0xD4, 0x28, 0xA8}};
// {DF0385DB-672F-4A9D-806E-C2442F343E86}
inline constexpr GUID kIID_SoftwareBitmapStatics = {
    0xDF0385DB, 0x672F, 0x4A9D, {0x80, 0x6E, 0xC2, 0x44, 0x2F, 0x34, 0x3E, 0x86}};
// {71AF914D-C10F-484B-BC50-14BC623B3A27}
inline constexpr GUID kIID_BufferFactory = {
    0x71AF914D, 0xC10F, 0x484B, {0xBC, 0x50, 0x14, 0xBC, 0x62, 0x3B, 0x3A, 0x27}};
// {905A0FEF-BC53-11DF-8C49-001E4FC686DA}
inline constexpr GUID kIID_BufferByteAccess = {
    0x905A0FEF, 0xBC53, 0x11DF, {0x8C, 0x49, 0x00, 0x1E, 0x4F, 0xC6, 0x86, 0xDA}};
// {00000036-0000-0000-C000-000000000046}
inline constexpr GUID kIID_AsyncInfo = {
    0x00000036, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Windows.Storage.Streams.IBuffer.
struct IBufferAbi : public IInspectable {
    // Calls go through the position in the table, not the name. IInspectable fills positions 0 to
    // 5 (three methods of IUnknown and three of its own), so this is position 6 and put_Length is
    // 8. Inserting, removing or reordering a method would make later calls reach the wrong
    // function.
    virtual HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) = 0;
    // Sets how many bytes count as content; it cannot exceed the capacity the buffer was created
    // with.
    virtual HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) = 0;
};

// Windows.Storage.Streams.IBufferFactory: the Buffer class's activation factory.
struct IBufferFactoryAbi : public IInspectable {
    // `capacity` is in bytes. The new buffer comes back with a reference that the caller releases.
    virtual HRESULT STDMETHODCALLTYPE Create(UINT32 capacity, IBufferAbi** buffer) = 0;
};

// The classic-COM byte access every Buffer offers.
struct IBufferByteAccessAbi : public IUnknown {
    // This interface derives from IUnknown directly, so its method stands at position 3; deriving
    // it from IInspectable would move it to 6. The pointer it returns belongs to the buffer and
    // must not be freed.
    virtual HRESULT STDMETHODCALLTYPE Buffer(BYTE** bytes) = 0;
};

// Windows.Graphics.Imaging.ISoftwareBitmapStatics. The program hands the bitmap on and releases it.
struct ISoftwareBitmapStaticsAbi : public IInspectable {
    // Bitmaps are typed as IInspectable because no bitmap method is called through these
    // declarations; the pointer is just passed on and released.
    virtual HRESULT STDMETHODCALLTYPE Copy(IInspectable* source, IInspectable** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE Convert(IInspectable* source, int32_t format, IInspectable** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConvertWithAlpha(IInspectable* source, int32_t format, int32_t alpha,
                                                       IInspectable** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyFromBuffer(IBufferAbi* source, int32_t format, INT32 width,
                                                           INT32 height, IInspectable** bitmap) = 0;
    // Position 10, after the four declarations above, which hold its place. It copies the source,
    // so the bitmap does not depend on the buffer afterwards. The order of arguments is format,
    // width, height, alpha; since all four are 32-bit integers, the compiler would not notice a
    // swap.
    virtual HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromBuffer(IBufferAbi* source, int32_t format, INT32 width,
                                                                    INT32 height, int32_t alpha,
                                                                    IInspectable** bitmap) = 0;
    // This and the next method follow the last one in use, so they complete the table without
    // affecting any position the program calls.
    virtual HRESULT STDMETHODCALLTYPE CreateCopyFromSurfaceAsync(IInspectable* surface, IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromSurfaceAsync(IInspectable* surface, int32_t alpha,
                                                                          IInspectable** operation) = 0;
};

// Windows.Media.Ocr.IOcrLine.
struct IOcrLineAbi : public IInspectable {
    // Holds position 6, so that get_Text is at 7.
    virtual HRESULT STDMETHODCALLTYPE get_Words(IInspectable** words) = 0;
    // The string is handed over to the caller, which has to delete it; ReturnedString does so.
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};

// Windows.Foundation.Collections.IVectorView<OcrLine>.
struct IOcrLineVectorViewAbi : public IInspectable {
    // `index` runs from 0 to the size less one. The line comes back with its own reference, so it
    // can outlive the view.
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, IOcrLineAbi** line) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
    // `boolean` is the one-byte Windows type, not the four-byte BOOL.
    virtual HRESULT STDMETHODCALLTYPE IndexOf(IOcrLineAbi* line, UINT32* index, boolean* found) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, IOcrLineAbi** lines, UINT32* count) = 0;
};

// Windows.Media.Ocr.IOcrResult.
struct IOcrResultAbi : public IInspectable {
    // The lines are read one by one through this view, which lets the program choose the line ends
    // itself instead of using get_Text below.
    virtual HRESULT STDMETHODCALLTYPE get_Lines(IOcrLineVectorViewAbi** lines) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextAngle(IInspectable** angle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) = 0;
};

// Windows.Foundation.IAsyncInfo, which every asynchronous operation offers.
struct IAsyncInfoAbi : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
    // The status is an enumeration with 32 bits in the binary interface, hence the plain int32_t
    // compared with the kAsync constants.
    virtual HRESULT STDMETHODCALLTYPE get_Status(int32_t* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* error) = 0;
    // A request that returns at once; the operation may go on for a while, so the status has to be
    // polled after it.
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

// Windows.Foundation.IAsyncOperation<OcrResult>; polled, so its completion handler is never set.
struct IOcrResultOperationAbi : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown** handler) = 0;
    // Position 8, after the two handler methods. It is valid once the status is completed, which
    // the polling loop establishes first.
    virtual HRESULT STDMETHODCALLTYPE GetResults(IOcrResultAbi** result) = 0;
};

// Windows.Media.Ocr.IOcrEngine.
struct IOcrEngineAbi : public IInspectable {
    // The runtime expects the bitmap's own interface here. The pointer from
    // CreateCopyWithAlphaFromBuffer already is that interface despite its declared type, so it has
    // to be passed unchanged and not replaced by one queried for IInspectable.
    virtual HRESULT STDMETHODCALLTYPE RecognizeAsync(IInspectable* bitmap, IOcrResultOperationAbi** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RecognizerLanguage(IInspectable** language) = 0;
};

// Windows.Media.Ocr.IOcrEngineStatics: the OcrEngine class's statics.
struct IOcrEngineStaticsAbi : public IInspectable {
    // Begins at position 6 and so places TryCreateFromUserProfileLanguages, the one method of this
    // table that is called, at 10.
    virtual HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AvailableRecognizerLanguages(IInspectable** languages) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLanguageSupported(IInspectable* language, boolean* supported) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(IInspectable* language, IOcrEngineAbi** engine) = 0;
    // Succeeds with a null engine when no profile language can be recognised, so the pointer has
    // to be tested as well as the code.
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngineAbi** engine) = 0;
};

}  // namespace lorva::winrt
