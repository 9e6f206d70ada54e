// JPEG 2000 stills (JP2 files and J2K codestreams) through openjpeg, from a file or from memory.
#include <openjpeg.h>

#include <cstring>
#include <memory>

#include "codec/FileHandle.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"
#include "codec/parsers/Jp2Pixels.h"

namespace ImgCodec {

namespace {

// Size of openjpeg's stream buffer, 1 MiB, used for memory and file streams alike.
constexpr OPJ_SIZE_T kChunk = 0x100000;

// Position in the caller's bytes, which are borrowed. The callbacks keep position at or below
// size, so size - position cannot wrap.
struct Jp2MemoryStream {
    const uint8_t* data;
    uint64_t size;
    uint64_t position;
};

OPJ_SIZE_T MemoryRead(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* s = static_cast<Jp2MemoryStream*>(user);
    const uint64_t left = s->size - s->position;
    const uint64_t n = count < left ? count : left;
    // openjpeg expects -1, not 0, as the sign that the stream has ended.
    if (n == 0) return static_cast<OPJ_SIZE_T>(-1);
    std::memcpy(buffer, s->data + s->position, static_cast<size_t>(n));
    s->position += n;
    return static_cast<OPJ_SIZE_T>(n);
}

// Moves backwards only if enough bytes lie behind, and forwards at most to the end. With size 100
// and position 90, a skip of 20 moves by 10 and returns 10; a further skip returns -1.
OPJ_OFF_T MemorySkip(OPJ_OFF_T count, void* user)
{
    auto* s = static_cast<Jp2MemoryStream*>(user);
    if (count < 0) {
        if (static_cast<uint64_t>(-count) > s->position) return -1;
        s->position -= static_cast<uint64_t>(-count);
        return count;
    }
    if (s->position >= s->size) return -1;
    const uint64_t left = s->size - s->position;
    const uint64_t n = static_cast<uint64_t>(count) < left ? static_cast<uint64_t>(count) : left;
    s->position += n;
    return static_cast<OPJ_OFF_T>(n);
}

OPJ_BOOL MemorySeek(OPJ_OFF_T position, void* user)
{
    auto* s = static_cast<Jp2MemoryStream*>(user);
    // A position equal to the size is allowed; the next read then reports the end.
    if (position < 0 || static_cast<uint64_t>(position) > s->size) return OPJ_FALSE;
    s->position = static_cast<uint64_t>(position);
    return OPJ_TRUE;
}

// Frees the small record and leaves the caller's bytes alone.
void MemoryFree(void* user)
{
    delete static_cast<Jp2MemoryStream*>(user);
}

OPJ_SIZE_T FileRead(void* buffer, OPJ_SIZE_T count, void* user)
{
    // ReadFile takes a 32-bit count, so larger requests are cut to 0x80000000 bytes. openjpeg
    // accepts fewer bytes than it asked for.
    const DWORD want = count < 0x80000000u ? static_cast<DWORD>(count) : 0x80000000u;
    DWORD got = 0;
    if (!static_cast<FileHandle*>(user)->Read(buffer, want, &got) || got == 0) {
        return static_cast<OPJ_SIZE_T>(-1);
    }
    return got;
}

OPJ_OFF_T FileSkip(OPJ_OFF_T count, void* user)
{
    // Unlike the memory version this does not stop at the end of the file; a read from beyond it
    // then returns -1.
    return static_cast<FileHandle*>(user)->Seek(count, FILE_CURRENT) ? count : -1;
}

OPJ_BOOL FileSeek(OPJ_OFF_T position, void* user)
{
    return static_cast<FileHandle*>(user)->Seek(position, FILE_BEGIN) ? OPJ_TRUE : OPJ_FALSE;
}

void FileClose(void* user)
{
    // Deleting the FileHandle closes the file, so it stays open as long as the stream exists.
    delete static_cast<FileHandle*>(user);
}

// Swallows openjpeg's messages, since failures are taken from return values.
void Quiet(const char*, void*) {}

// Owns the three openjpeg objects of one decode. Each may be null, so a return at any stage cleans
// up what exists so far, and destroying the stream also runs its user data's free function.
struct Jp2Objects {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~Jp2Objects()
    {
        if (image) opj_image_destroy(image);
        if (stream) opj_stream_destroy(stream);
        if (codec) opj_destroy_codec(codec);
    }
};

opj_codec_t* CreateDecompressor(Jp2Codec kind)
{
    if (kind == Jp2Codec::None) {
        return nullptr;
    }
    opj_codec_t* codec = opj_create_decompress(kind == Jp2Codec::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!codec) {
        return nullptr;
    }
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec, &parameters)) {
        // The codec is not yet held by a Jp2Objects here, so it has to be destroyed by hand.
        opj_destroy_codec(codec);
        return nullptr;
    }
    return codec;
}

IWICBitmap* Jp2DecodeToBitmap(Jp2Objects& jp2, IWICImagingFactory* factory)
{
    // The header must be read first: it creates the image that opj_decode then fills. The image
    // belongs to jp2 from that moment, even if decoding fails.
    if (!opj_read_header(jp2.stream, jp2.codec, &jp2.image) || !jp2.image ||
        !opj_decode(jp2.codec, jp2.stream, jp2.image)) {
        return nullptr;
    }
    opj_image_t* image = jp2.image;
    // Two components are refused, as the code handles one plane or three. The corner tests come
    // before the subtractions below, which are unsigned and would wrap.
    if (image->numcomps == 0 || image->numcomps == 2 || !image->comps || image->x1 <= image->x0 ||
        image->y1 <= image->y0) {
        return nullptr;
    }
    const uint32_t width = image->x1 - image->x0, height = image->y1 - image->y0;
    Jp2Planes planes;
    // A fourth or later component is ignored, so a four-component picture is built from its first
    // three.
    planes.count = image->numcomps >= 3 ? 3 : 1;
    planes.width = width;
    planes.height = height;
    planes.precision = image->comps[0].prec;
    planes.sycc = image->color_space == OPJ_CLRSPC_SYCC;
    for (uint32_t i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        // Subsampled components are refused because the planes are combined pixel by pixel. The
        // test covers ignored components too, so a subsampled fourth one also fails the picture.
        if (c.dx != 1 || c.dy != 1 || c.prec < 8 || c.prec > 16) {
            return nullptr;
        }
    }
    for (uint32_t i = 0; i < planes.count; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        // Each plane used must cover the whole picture. With x0 = 16 and x1 = 116 the width is
        // 100, and c.w must be 100 as well.
        if (!c.data || c.w != width || c.h != height) {
            return nullptr;
        }
        // Borrowed from the image, which jp2 keeps alive until the pixels have been converted.
        planes.planes[i] = c.data;
    }
    NewBitmap bitmap(width, height, GUID_WICPixelFormat32bppBGRA, factory);
    if (!bitmap.Pixels()) {
        return nullptr;
    }
    Jp2ComponentsToPixels(planes, bitmap.Pixels());
    IWICBitmap* result = bitmap.Finish();
    // The bitmap is finished by now, so the result of this call does not affect what is returned.
    opj_end_decompress(jp2.codec, jp2.stream);
    return result;
}

}  // namespace

IWICBitmap* LoadJp2FromMemory(const uint8_t* data, size_t size, const wchar_t* nameHint, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    Jp2Objects jp2;
    // The bytes are passed along with the name, so detection has both to go by. A kind of None
    // gives no codec and ends the load.
    jp2.codec = CreateDecompressor(DetectJp2Codec(nameHint, data, size));
    if (!jp2.codec) {
        return nullptr;
    }
    jp2.stream = opj_stream_create(kChunk, OPJ_TRUE);
    if (!jp2.stream) {
        return nullptr;
    }
    // The stream owns the record from here and frees it through MemoryFree when Jp2Objects
    // destroys the stream.
    opj_stream_set_user_data(jp2.stream, new Jp2MemoryStream{data, size, 0}, MemoryFree);
    // openjpeg uses the length to work out how many bytes remain, so it must be set before the
    // header is read.
    opj_stream_set_user_data_length(jp2.stream, size);
    opj_stream_set_read_function(jp2.stream, MemoryRead);
    opj_stream_set_skip_function(jp2.stream, MemorySkip);
    opj_stream_set_seek_function(jp2.stream, MemorySeek);
    return Jp2DecodeToBitmap(jp2, factory);
}

IWICBitmap* LoadJp2FromFile(const wchar_t* path, IWICImagingFactory* factory)
{
    if (!path || !*path || !factory) {
        return nullptr;
    }
    Jp2Objects jp2;
    // No bytes have been read at this point, so detection gets just the path, and an unsuitable
    // name is refused before the file is opened.
    jp2.codec = CreateDecompressor(DetectJp2Codec(path, nullptr, 0));
    if (!jp2.codec) {
        return nullptr;
    }
    // Others may read and write the file meanwhile, as with the run-time's own open for reading.
    std::unique_ptr<FileHandle> file(new FileHandle(
        FileHandle::OpenForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_ATTRIBUTE_NORMAL)));
    uint64_t length = 0;
    if (!*file || !file->Size(&length)) {
        return nullptr;
    }
    jp2.stream = opj_stream_create(kChunk, OPJ_TRUE);
    if (!jp2.stream) {
        return nullptr;
    }
    // release() passes the file to the stream, which closes it through FileClose. Until this line
    // the unique_ptr closes it on an early return.
    opj_stream_set_user_data(jp2.stream, file.release(), FileClose);
    opj_stream_set_user_data_length(jp2.stream, length);
    opj_stream_set_read_function(jp2.stream, FileRead);
    opj_stream_set_skip_function(jp2.stream, FileSkip);
    opj_stream_set_seek_function(jp2.stream, FileSeek);
    return Jp2DecodeToBitmap(jp2, factory);
}

}  // namespace ImgCodec
