// A stand-in for the three Windows Runtime classes that the built-in text recognition uses, which Wine
// does not have: Windows.Media.Ocr.OcrEngine, Windows.Graphics.Imaging.SoftwareBitmap and
// Windows.Storage.Streams.Buffer. Tests register it under
// HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId in a private copy of the prefix; combase
// then loads it for those classes. Declared from the documented binary interface on its own (not from
// the program's declarations), so a slot out of place on either side shows.
//
// Its behaviour file ("winrt-ocr.behaviour") chooses the engine (ok, null, fail), the recognised lines
// ("lines=first|second") and whether the operation completes (after complete_ms) or hangs until it is
// cancelled. It logs what it is given: the bitmap's format and alpha mode and the first pixel's bytes,
// and every Cancel.
#include <windows.h>
#include <hstring.h>
#include <inspectable.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DoubleSupport.h"

#ifndef E_BOUNDS
// Supplies the standard out-of-bounds code for headers that lack it.
#define E_BOUNDS static_cast<HRESULT>(0x8000000BL)
#endif

namespace {

// The interface ids that QueryInterface compares with. Kept here as constants, they need no import
// library to define them.
constexpr GUID kIInspectable = {0xAF86E2E0, 0xB12D, 0x4C6A, {0x9C, 0x5A, 0xD7, 0xAA, 0x65, 0x10, 0x1E, 0x90}};
constexpr GUID kIActivationFactory = {0x00000035, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// A marker interface without methods of its own. Answering it tells COM that the object may be
// called from any apartment without a proxy.
constexpr GUID kIAgileObject = {0x94EA2B94, 0xE9CC, 0x49E0, {0xC0, 0xFF, 0xEE, 0x64, 0xCA, 0x8F, 0x5B, 0x90}};
constexpr GUID kIOcrEngineStatics = {0x5BFFA85A, 0x3384, 0x3540, {0x99, 0x40, 0x69, 0x91, 0x20, 0xD4, 0x28, 0xA8}};
constexpr GUID kISoftwareBitmapStatics = {0xDF0385DB, 0x672F, 0x4A9D, {0x80, 0x6E, 0xC2, 0x44, 0x2F, 0x34, 0x3E, 0x86}};
constexpr GUID kIBufferFactory = {0x71AF914D, 0xC10F, 0x484B, {0xBC, 0x50, 0x14, 0xBC, 0x62, 0x3B, 0x3A, 0x27}};
constexpr GUID kIBuffer = {0x905A0FE0, 0xBC53, 0x11DF, {0x8C, 0x49, 0x00, 0x1E, 0x4F, 0xC6, 0x86, 0xDA}};
constexpr GUID kIBufferByteAccess = {0x905A0FEF, 0xBC53, 0x11DF, {0x8C, 0x49, 0x00, 0x1E, 0x4F, 0xC6, 0x86, 0xDA}};
constexpr GUID kIAsyncInfo = {0x00000036, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

using CreateStringFn = HRESULT(WINAPI*)(const wchar_t*, UINT32, HSTRING*);
using RawBufferFn = const wchar_t*(WINAPI*)(HSTRING, UINT32*);

HMODULE Combase()
{
    // Loaded at first use and never freed, so the functions looked up in it stay valid.
    static HMODULE module = LoadLibraryW(L"combase.dll");
    return module;
}

// Takes the length from the string rather than looking for a terminator. A null HSTRING is the
// Windows Runtime's empty string and gives an empty result, as does a missing function.
std::wstring Text(HSTRING string)
{
    auto raw = reinterpret_cast<RawBufferFn>(
        reinterpret_cast<void*>(GetProcAddress(Combase(), "WindowsGetStringRawBuffer")));
    UINT32 length = 0;
    const wchar_t* chars = raw != nullptr ? raw(string, &length) : nullptr;
    return chars != nullptr ? std::wstring(chars, length) : std::wstring();
}

// The caller owns the returned string. If the function is missing or fails, the result is null,
// which again reads as an empty string.
HSTRING MakeString(const std::wstring& text)
{
    auto create = reinterpret_cast<CreateStringFn>(
        reinterpret_cast<void*>(GetProcAddress(Combase(), "WindowsCreateString")));
    HSTRING string = nullptr;
    if (create != nullptr) {
        create(text.c_str(), static_cast<UINT32>(text.size()), &string);
    }
    return string;
}

// The slots as the documented interfaces order them.
struct IActivationFactoryAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) = 0;
};
// Callers reach these methods by position. IUnknown and IInspectable take three slots each, so
// get_Capacity is slot 6 counted from 0; inserting or reordering a method would shift everything
// after it.
struct IBufferAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Capacity(UINT32*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Length(UINT32*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Length(UINT32) = 0;
};
// Derives from IUnknown directly, so Buffer is slot 3 and not 6.
struct IBufferByteAccessAbi : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Buffer(BYTE**) = 0;
};
struct IBufferFactoryAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Create(UINT32, IBufferAbi**) = 0;
};
// Methods that are not implemented are still declared, to hold their places:
// CreateCopyWithAlphaFromBuffer has to be slot 10, after the six inherited ones and four others.
struct ISoftwareBitmapStaticsAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Copy(IInspectable*, IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE Convert(IInspectable*, int32_t, IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConvertWithAlpha(IInspectable*, int32_t, int32_t, IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyFromBuffer(IBufferAbi*, int32_t, INT32, INT32, IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromBuffer(IBufferAbi*, int32_t, INT32, INT32, int32_t,
                                                                    IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyFromSurfaceAsync(IInspectable*, IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromSurfaceAsync(IInspectable*, int32_t, IInspectable**) = 0;
};
struct IOcrLineAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Words(IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING*) = 0;
};
// The read-only vector view for OCR lines. GetAt and get_Size are enough to walk it, and IndexOf
// and GetMany complete the table.
struct ILineViewAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32, IOcrLineAbi**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32*) = 0;
    virtual HRESULT STDMETHODCALLTYPE IndexOf(IOcrLineAbi*, UINT32*, boolean*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32, UINT32, IOcrLineAbi**, UINT32*) = 0;
};
struct IOcrResultAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Lines(ILineViewAbi**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TextAngle(IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING*) = 0;
};
// A separate interface of the operation, reached through QueryInterface. Status and cancellation
// live here, while the results are on IOperationAbi.
struct IAsyncInfoAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Status(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};
// The operation's own part. GetResults is slot 8, behind the two accessors for the completion
// handler.
struct IOperationAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(IOcrResultAbi**) = 0;
};
struct IOcrEngineAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RecognizeAsync(IInspectable*, IOperationAbi**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RecognizerLanguage(IInspectable**) = 0;
};
// Only the size limit and TryCreateFromUserProfileLanguages do real work below; the latter must
// stay at slot 10.
struct IOcrEngineStaticsAbi : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AvailableRecognizerLanguages(IInspectable**) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLanguageSupported(IInspectable*, boolean*) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(IInspectable*, IOcrEngineAbi**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngineAbi**) = 0;
};

// Reference counting and the three IInspectable slots for an object whose first base is `Interface`.
template <class Interface>
class Object : public Interface {
public:
    // Virtual, so that the delete in Release destroys the derived class. Declared here and not in
    // the interfaces, it is placed after their slots and does not shift them.
    virtual ~Object() = default;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the object, and references_ with it, may be gone by
        // the return. The atomic decrement lets exactly one thread see 0.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // Reports no interface ids: a count of 0 and no array for the caller to free.
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override
    {
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    // A null HSTRING stands for an empty class name, so there is no string to release.
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override
    {
        *name = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override
    {
        *level = BaseTrust;
        return S_OK;
    }

protected:
    // IUnknown, IInspectable, IAgileObject and `own` answer with the first base.
    HRESULT Answer(REFIID iid, const GUID& own, void** out)
    {
        // Classes without an id to offer pass IID_IUnknown as `own`, which adds nothing: they then
        // answer the three general ids only. Each success adds a reference that the caller must
        // release.
        if (iid == IID_IUnknown || iid == kIInspectable || iid == kIAgileObject || iid == own) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

private:
    // Starts at 1 for whoever calls new. The methods that create objects pass that reference on
    // through their out parameter, which is why they do not call AddRef.
    std::atomic<ULONG> references_{1};
};

// One object with two interfaces, hence two vtable pointers. The count lives in Object, and both
// interfaces share it.
class ByteBuffer : public Object<IBufferAbi>, public IBufferByteAccessAbi {
public:
    // Zero-filled and never resized afterwards, so the pointer given out by Buffer stays valid as
    // long as the object lives.
    explicit ByteBuffer(UINT32 capacity) : bytes_(capacity) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        // This base sits at another address than the first one, so the cast must name it; Answer
        // would return the wrong vtable.
        if (iid == kIBufferByteAccess) {
            *out = static_cast<IBufferByteAccessAbi*>(this);
            Object::AddRef();
            return S_OK;
        }
        return Answer(iid, kIBuffer, out);
    }
    // Both bases declare AddRef and Release, and Object implements them for the first one only.
    // Overriding them here fills the slots of both; without that the class would stay abstract.
    ULONG STDMETHODCALLTYPE AddRef() override { return Object::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return Object::Release(); }
    HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) override
    {
        *value = static_cast<UINT32>(bytes_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) override
    {
        *value = length_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) override
    {
        // The length may not exceed the capacity. Setting it moves no data: a buffer of 16 bytes
        // accepts 16, refuses 17 and keeps its old length.
        if (value > bytes_.size()) {
            return E_INVALIDARG;
        }
        length_ = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Buffer(BYTE** bytes) override
    {
        *bytes = bytes_.data();
        return S_OK;
    }
    const std::vector<BYTE>& Bytes() const { return bytes_; }
    UINT32 Length() const { return length_; }

private:
    std::vector<BYTE> bytes_;
    UINT32 length_ = 0;
};

// Stores no pixels or dimensions. It only gives the caller an object to pass on to RecognizeAsync,
// since the pixel data has already been logged when it is made.
class Bitmap : public Object<IInspectable> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return Answer(iid, IID_IUnknown, out); }
};

class Line : public Object<IOcrLineAbi> {
public:
    explicit Line(std::wstring text) : text_(std::move(text)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return Answer(iid, IID_IUnknown, out); }
    // Word positions are not offered; a caller has to do with the text of each line.
    HRESULT STDMETHODCALLTYPE get_Words(IInspectable** words) override
    {
        *words = nullptr;
        return E_NOTIMPL;
    }
    // Makes a new string at each call, which the caller must delete.
    HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) override
    {
        *text = MakeString(text_);
        return S_OK;
    }

private:
    std::wstring text_;
};

// Holds its own copy of the lines, so it may outlive the Result it came from.
class LineView : public Object<ILineViewAbi> {
public:
    explicit LineView(std::vector<std::wstring> lines) : lines_(std::move(lines)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return Answer(iid, IID_IUnknown, out); }
    // Builds a new Line at each call, so asking twice for one index gives two distinct objects,
    // each to be released.
    HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, IOcrLineAbi** line) override
    {
        // With two lines, index 1 is the last valid one and 2 gives E_BOUNDS, leaving the out
        // parameter as it was.
        if (index >= lines_.size()) {
            return E_BOUNDS;
        }
        *line = new Line(lines_[index]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) override
    {
        *size = static_cast<UINT32>(lines_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IndexOf(IOcrLineAbi*, UINT32*, boolean*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMany(UINT32, UINT32, IOcrLineAbi**, UINT32*) override { return E_NOTIMPL; }

private:
    std::vector<std::wstring> lines_;
};

// The outcome of an operation, fixed when GetResults creates it: later changes to the behaviour
// file do not reach it.
class Result : public Object<IOcrResultAbi> {
public:
    explicit Result(std::vector<std::wstring> lines) : lines_(std::move(lines)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return Answer(iid, IID_IUnknown, out); }
    HRESULT STDMETHODCALLTYPE get_Lines(ILineViewAbi** lines) override
    {
        *lines = new LineView(lines_);
        return S_OK;
    }
    // Succeeds with null, meaning that no angle was detected.
    HRESULT STDMETHODCALLTYPE get_TextAngle(IInspectable** angle) override
    {
        *angle = nullptr;
        return S_OK;
    }
    // The joined text is refused, so the lines have to be fetched and put together by the caller.
    HRESULT STDMETHODCALLTYPE get_Text(HSTRING* text) override
    {
        *text = nullptr;
        return E_NOTIMPL;
    }

private:
    std::vector<std::wstring> lines_;
};

// Splits at each '|' and keeps empty parts: "a||b" gives "a", "" and "b". The result has at least
// one entry, because the part after the last bar is added even when empty. Bytes are widened one
// by one, without decoding UTF-8.
std::vector<std::wstring> BehaviourLines()
{
    std::vector<std::wstring> lines;
    const std::string text = doubles::BehaviourText("lines", "Hello|World");
    std::wstring current;
    for (char c : text) {
        if (c == '|') {
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        }
    }
    lines.push_back(current);
    return lines;
}

// An asynchronous operation without a thread or timer: its state is worked out from the clock
// whenever get_Status is asked. Mode and delay are read once, at construction, so each operation
// keeps the behaviour it started with.
class Operation : public Object<IOperationAbi>, public IAsyncInfoAbi {
public:
    Operation() : hang_(doubles::BehaviourText("operation", "complete") == "hang"),
                  completeMs_(static_cast<ULONGLONG>(doubles::BehaviourInt("complete_ms", 30))),
                  start_(GetTickCount64())
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        // Status and Cancel belong to the second base, which has its own vtable and needs its own
        // cast.
        if (iid == kIAsyncInfo) {
            *out = static_cast<IAsyncInfoAbi*>(this);
            Object::AddRef();
            return S_OK;
        }
        return Answer(iid, IID_IUnknown, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return Object::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return Object::Release(); }
    // IAsyncInfoAbi brings a second set of IInspectable slots that Object does not fill, so these
    // three are forwarded like AddRef and Release.
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override { return Object::GetIids(count, iids); }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override { return Object::GetRuntimeClassName(name); }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override { return Object::GetTrustLevel(level); }
    // No completion handler is accepted, so the caller has to poll get_Status.
    HRESULT STDMETHODCALLTYPE put_Completed(IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Completed(IUnknown**) override { return E_NOTIMPL; }
    // Does not look at the status. The lines are read from the file here, not when the operation
    // started, and each call makes a new Result.
    HRESULT STDMETHODCALLTYPE GetResults(IOcrResultAbi** result) override
    {
        doubles::Log("GetResults");
        *result = new Result(BehaviourLines());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override
    {
        *id = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(int32_t* status) override
    {
        // The values are those of AsyncStatus: 0 started, 1 completed, 2 canceled. Cancellation is
        // tested first, so it wins even when the time is up. With complete_ms at 30, the status is
        // 0 after 29 ms and 1 from 30 ms on.
        if (cancelled_) {
            *status = 2;
        } else if (hang_) {
            *status = 0;
        } else {
            *status = GetTickCount64() - start_ >= completeMs_ ? 1 : 0;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* error) override
    {
        *error = S_OK;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Cancel() override
    {
        doubles::Log("Cancel");
        // Only sets the flag, which the next get_Status reports. It is atomic because Cancel may
        // come from another thread than the one polling.
        cancelled_ = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

private:
    bool hang_;
    ULONGLONG completeMs_;
    ULONGLONG start_;
    std::atomic<bool> cancelled_{false};
};

class Engine : public Object<IOcrEngineAbi> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return Answer(iid, IID_IUnknown, out); }
    // The operation's clock starts here. The bitmap is only tested for null in the log line and
    // not kept, so no reference to it is taken.
    HRESULT STDMETHODCALLTYPE RecognizeAsync(IInspectable* bitmap, IOperationAbi** operation) override
    {
        doubles::Log("RecognizeAsync(%s)", bitmap != nullptr ? "bitmap" : "null");
        *operation = new Operation;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RecognizerLanguage(IInspectable** language) override
    {
        *language = nullptr;
        return E_NOTIMPL;
    }
};

// The factories: each answers IActivationFactory and its class's statics or factory interface.
template <class Statics>
class Factory : public Object<Statics>, public IActivationFactoryAbi {
public:
    // The derived class passes the id of its statics or factory interface, which QueryInterface
    // then hands to Answer as `own`.
    explicit Factory(const GUID& statics) : statics_(statics) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        // IActivationFactory is the second base; the statics interface is the first and is
        // answered by Answer.
        if (iid == kIActivationFactory) {
            *out = static_cast<IActivationFactoryAbi*>(this);
            Object<Statics>::AddRef();
            return S_OK;
        }
        // `this->` is needed because the base depends on a template parameter, and the compiler
        // would not look there for a bare name.
        return this->Answer(iid, statics_, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return Object<Statics>::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return Object<Statics>::Release(); }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override { return Object<Statics>::GetIids(count, iids); }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override
    {
        return Object<Statics>::GetRuntimeClassName(name);
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override { return Object<Statics>::GetTrustLevel(level); }
    // Creation without arguments is refused; objects come from the statics and factory methods
    // instead.
    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) override
    {
        *instance = nullptr;
        return E_NOTIMPL;
    }

private:
    GUID statics_;
};

class EngineStatics : public Factory<IOcrEngineStaticsAbi> {
public:
    EngineStatics() : Factory(kIOcrEngineStatics) {}
    // The largest width or height the engine claims to take. Nothing here enforces it; it is for
    // the caller to compare with.
    HRESULT STDMETHODCALLTYPE get_MaxImageDimension(UINT32* value) override
    {
        *value = 10000;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_AvailableRecognizerLanguages(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsLanguageSupported(IInspectable*, boolean*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TryCreateFromLanguage(IInspectable*, IOcrEngineAbi**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TryCreateFromUserProfileLanguages(IOcrEngineAbi** engine) override
    {
        // "fail" gives an error, "ok" an engine, and any other value, such as "null", success with
        // a null engine. The caller must therefore test the pointer as well as the HRESULT.
        const std::string mode = doubles::BehaviourText("engine", "ok");
        doubles::Log("TryCreateFromUserProfileLanguages(%s)", mode.c_str());
        *engine = nullptr;
        if (mode == "fail") {
            return E_FAIL;
        }
        if (mode == "ok") {
            *engine = new Engine;
        }
        return S_OK;
    }
};

class BitmapStatics : public Factory<ISoftwareBitmapStaticsAbi> {
public:
    BitmapStatics() : Factory(kISoftwareBitmapStatics) {}
    HRESULT STDMETHODCALLTYPE Copy(IInspectable*, IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Convert(IInspectable*, int32_t, IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ConvertWithAlpha(IInspectable*, int32_t, int32_t, IInspectable**) override
    {
        return E_NOTIMPL;
    }
    // The variant without an alpha mode; a call to it is marked in the log, so a test can notice
    // that the caller took the wrong slot or method.
    HRESULT STDMETHODCALLTYPE CreateCopyFromBuffer(IBufferAbi*, int32_t, INT32, INT32, IInspectable**) override
    {
        doubles::Log("UNEXPECTED CreateCopyFromBuffer");
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromBuffer(IBufferAbi* source, int32_t format, INT32 width,
                                                            INT32 height, int32_t alpha, IInspectable** bitmap) override
    {
        // Relies on the source having been made by BufferFactory in this library; the cast checks
        // nothing, and another implementation of IBuffer would be misread.
        auto* buffer = static_cast<ByteBuffer*>(source);
        const std::vector<BYTE>& bytes = buffer->Bytes();
        // The length is the one set with put_Length, while the four bytes come from the storage
        // whatever that length is. Bytes beyond the capacity are logged as 0. Format and alpha are
        // logged as plain numbers and not checked.
        doubles::Log("CreateCopyWithAlphaFromBuffer(format=%d alpha=%d w=%d h=%d length=%u first=%u,%u,%u,%u)", format,
                     alpha, width, height, buffer->Length(), bytes.size() > 0 ? bytes[0] : 0,
                     bytes.size() > 1 ? bytes[1] : 0, bytes.size() > 2 ? bytes[2] : 0, bytes.size() > 3 ? bytes[3] : 0);
        *bitmap = new Bitmap;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateCopyFromSurfaceAsync(IInspectable*, IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateCopyWithAlphaFromSurfaceAsync(IInspectable*, int32_t, IInspectable**) override
    {
        return E_NOTIMPL;
    }
};

class BufferFactory : public Factory<IBufferFactoryAbi> {
public:
    BufferFactory() : Factory(kIBufferFactory) {}
    // The new buffer has the capacity asked for but length 0, until the caller fills it and calls
    // put_Length.
    HRESULT STDMETHODCALLTYPE Create(UINT32 capacity, IBufferAbi** buffer) override
    {
        doubles::Log("Buffer.Create(%u)", capacity);
        *buffer = new ByteBuffer(capacity);
        return S_OK;
    }
};

}  // namespace

// Compares the full class name, and case matters. Each call makes a new factory, whose initial
// reference goes to the caller. The assignments convert to the second base of Factory, so the
// pointer carries the IActivationFactory vtable. An unknown name leaves null in the out parameter.
extern "C" __declspec(dllexport) HRESULT WINAPI DllGetActivationFactory(HSTRING classId, IActivationFactoryAbi** factory)
{
    const std::wstring name = Text(classId);
    doubles::Log("DllGetActivationFactory(%s)", doubles::Narrow(name.c_str()).c_str());
    *factory = nullptr;
    if (name == L"Windows.Media.Ocr.OcrEngine") {
        *factory = new EngineStatics;
    } else if (name == L"Windows.Graphics.Imaging.SoftwareBitmap") {
        *factory = new BitmapStatics;
    } else if (name == L"Windows.Storage.Streams.Buffer") {
        *factory = new BufferFactory;
    } else {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow()
{
    // Keeps the library loaded, since nothing counts the objects still alive and their vtables lie
    // in this module.
    return S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // Needed before the first activation, as both the behaviour file and the log are found
        // through this name.
        doubles::SetDoubleName("winrt-ocr");
    }
    return TRUE;
}
