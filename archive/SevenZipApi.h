// 7-Zip's published library interfaces as this plug-in uses them: the three exports of 7z.dll, the
// interface ids {23170F69-40C1-278A-0000-00gg00ii0000}, the COM interfaces in their method order, and
// the property ids read from handlers, archives and items. Declared here from the published ABI.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <propidl.h>

#include <cstddef>
#include <cstdint>

namespace lorva::arch {

// Calling convention and parameter order belong to the binary interface: a wrong signature would
// still compile where an export's address is cast to it, and then break the call.
typedef HRESULT(WINAPI* CreateObjectFn)(const GUID* classId, const GUID* interfaceId, void** object);
typedef HRESULT(WINAPI* GetNumberOfFormatsFn)(UINT32* count);
typedef HRESULT(WINAPI* GetHandlerProperty2Fn)(UINT32 handlerIndex, PROPID property, PROPVARIANT* value);

// Only two bytes differ between the ids. For example, SevenZipIid(0x06, 0x60) gives
// {23170F69-40C1-278A-0000-000600600000}.
constexpr GUID SevenZipIid(uint8_t group, uint8_t id)
{
    return GUID{0x23170F69, 0x40C1, 0x278A, {0x00, 0x00, 0x00, group, 0x00, id, 0x00, 0x00}};
}

inline constexpr GUID kIidProgress = SevenZipIid(0x00, 0x05);
inline constexpr GUID kIidSequentialInStream = SevenZipIid(0x03, 0x01);
inline constexpr GUID kIidSequentialOutStream = SevenZipIid(0x03, 0x02);
inline constexpr GUID kIidInStream = SevenZipIid(0x03, 0x03);
inline constexpr GUID kIidCryptoGetTextPassword = SevenZipIid(0x05, 0x10);
inline constexpr GUID kIidArchiveOpenCallback = SevenZipIid(0x06, 0x10);
inline constexpr GUID kIidArchiveExtractCallback = SevenZipIid(0x06, 0x20);
inline constexpr GUID kIidInArchive = SevenZipIid(0x06, 0x60);
// This is COM's own id, outside the 7-Zip family, so it is spelled out in full.
inline constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Compares all 16 bytes: 4 + 2 + 2 through the integer fields and 8 through Data4.
inline bool SameGuid(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           __builtin_memcmp(a.Data4, b.Data4, 8) == 0;
}

// Handler properties (GetHandlerProperty2).
enum HandlerProperty : PROPID {
    // These numbers cross the DLL boundary, so they must keep their values; the gaps are ids not
    // declared here.
    kHandlerName = 0,
    kHandlerClassId = 1,
    kHandlerExtension = 2,
    kHandlerAddExtension = 3,
    kHandlerSignature = 6,
    kHandlerMultiSignature = 7,
    kHandlerSignatureOffset = 8,
};

// Item and archive properties (IInArchive::GetProperty, GetArchiveProperty).
enum ItemProperty : PROPID {
    // This numbering is separate from the handler properties: 3 is the path here but
    // kHandlerAddExtension there. Both enums convert to PROPID, so the compiler does not catch a
    // mix-up.
    kItemPath = 3,
    kItemIsDir = 6,
    kItemSize = 7,
    kItemPackSize = 8,
    kArchiveSolid = 13,
    kItemMTime = 12,
    kItemEncrypted = 15,
    kItemBlock = 27,
};

// askExtractMode of GetStream and PrepareOperation.
enum ExtractAskMode : int32_t { kAskExtract = 0, kAskTest = 1, kAskSkip = 2 };

// Operation results passed to SetOperationResult.
enum OperationResult : int32_t {
    // Results between 3 and 9 can also arrive, so code that tests these names needs a default
    // case.
    kOpOk = 0,
    kOpUnsupportedMethod = 1,
    kOpDataError = 2,
    kOpCrcError = 3,
    kOpWrongPassword = 9,
};

// IUnknown takes vtable slots 0 to 2, so SetTotal is slot 3 and SetCompleted slot 4. Reordering or
// inserting a method would make 7z.dll call the wrong one.
struct IProgress : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completed) = 0;
};

struct ISequentialInStream : public IUnknown {
    // May deliver fewer bytes than asked; S_OK with a processed count of 0 marks the end of the
    // data.
    virtual HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processed) = 0;
};

struct ISequentialOutStream : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processed) = 0;
};

// Deriving from ISequentialInStream keeps Read in slot 3 and adds Seek as slot 4, so one pointer
// can answer for both interface ids.
struct IInStream : public ISequentialInStream {
    virtual HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 origin, UINT64* newPosition) = 0;
};

struct ICryptoGetTextPassword : public IUnknown {
    // The callee allocates the BSTR and the caller frees it, as COM requires for out parameters.
    virtual HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) = 0;
};

// The progress methods share their names with those of IProgress but take two pointers each, so
// this interface cannot derive from it.
struct IArchiveOpenCallback : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetTotal(const UINT64* files, const UINT64* bytes) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* files, const UINT64* bytes) = 0;
};

// The inherited progress methods fill slots 3 and 4, which puts GetStream at slot 5.
struct IArchiveExtractCallback : public IProgress {
    virtual HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** stream, INT32 askMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE PrepareOperation(INT32 askMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 result) = 0;
};

// Methods that are not called must stay declared as well, because each one holds its slot: Open is
// 3, Extract is 7 and GetArchivePropertyInfo is 12.
struct IInArchive : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Open(IInStream* stream, const UINT64* maxCheckStartPosition,
                                           IArchiveOpenCallback* callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumberOfItems(UINT32* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT32 index, PROPID property, PROPVARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Extract(const UINT32* indices, UINT32 count, INT32 testMode,
                                              IArchiveExtractCallback* callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetArchiveProperty(PROPID property, PROPVARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumberOfProperties(UINT32* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyInfo(UINT32 index, BSTR* name, PROPID* property,
                                                      VARTYPE* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumberOfArchiveProperties(UINT32* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetArchivePropertyInfo(UINT32 index, BSTR* name, PROPID* property,
                                                             VARTYPE* type) = 0;
};

// A PROPVARIANT that clears itself.
class PropValue {
public:
    PropValue() { PropVariantInit(&value_); }
    ~PropValue() { PropVariantClear(&value_); }
    // A copy would share the BSTR pointer, and both destructors would free it.
    PropValue(const PropValue&) = delete;
    PropValue& operator=(const PropValue&) = delete;

    // Clears the previous value first, so one object can serve many property calls without
    // leaking. Pointers obtained earlier from Text or Bytes are dead after this call.
    PROPVARIANT* Out()
    {
        PropVariantClear(&value_);
        return &value_;
    }
    const PROPVARIANT& Get() const { return value_; }
    VARTYPE Type() const { return value_.vt; }
    // A property that was not set stays VT_EMPTY and reads as false. The comparison is with
    // VARIANT_FALSE because VARIANT_TRUE is -1, not 1.
    bool IsTrue() const { return value_.vt == VT_BOOL && value_.boolVal != VARIANT_FALSE; }
    // The text of a VT_BSTR value, or null.
    const wchar_t* Text() const { return value_.vt == VT_BSTR ? value_.bstrVal : nullptr; }
    // The bytes of a VT_BSTR value holding binary data, and their count.
    const uint8_t* Bytes(uint32_t* count) const
    {
        *count = 0;
        if (value_.vt != VT_BSTR || value_.bstrVal == nullptr) {
            return nullptr;
        }
        *count = SysStringByteLen(value_.bstrVal);
        return reinterpret_cast<const uint8_t*>(value_.bstrVal);
    }

private:
    PROPVARIANT value_;
};

} // namespace lorva::arch

// The vtable layouts 7z.dll relies on: IUnknown's three slots, then each interface's methods in order.
static_assert(sizeof(PROPVARIANT) == 24 && offsetof(PROPVARIANT, vt) == 0);
// The union follows the 2-byte vt and three reserved words: 2 + 6 = 8.
static_assert(offsetof(PROPVARIANT, uhVal) == 8 && offsetof(PROPVARIANT, bstrVal) == 8);
static_assert(sizeof(GUID) == 16 && sizeof(VARIANT_BOOL) == 2 && sizeof(FILETIME) == 8);
static_assert(sizeof(lorva::arch::IInArchive) == sizeof(void*), "one vtable pointer, no data");
