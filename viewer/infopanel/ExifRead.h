// Reading a picture's EXIF properties through GDI+, and the information panel's reader thread.
//
// GDI+ makes a bitmap of the file (or of an archive entry's bytes) and lists its property items; the
// items the rows need are copied into an ExifProperties record. Making that bitmap decodes the whole
// picture on some systems (a 24-megapixel JPEG took 0.57 s under Wine), so the panel never does it on
// the UI thread: its ExifReader reads on a thread of its own, below normal priority, one request at a
// time, and posts the panel a message when a result is ready. A request that is still waiting is
// replaced by a newer one; a result is taken only for the source it was read from.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/vesk/CriticalSection.h"
#include "framework/vesk/Thread.h"
#include "viewer/infopanel/ExifText.h"
#include "viewer/infopanel/InfoText.h"

namespace lorva {

// What the properties are read from: nothing, a file or bytes in memory.
struct ExifSource {
    enum class Kind { None, File, Memory };
    Kind kind = Kind::None;
    std::wstring path;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    // The file's stamp when it was chosen: a file written since is another source.
    uint64_t size = 0;
    uint64_t lastWrite = 0;

    bool SameAs(const ExifSource& other) const;
};

// The source of the inputs' picture: an archive entry's bytes when there are 1 to 64 MiB of them; a
// file of at most 64 MiB, or one whose stamp could not be read; else nothing.
ExifSource ChooseExifSource(const FileInformationInputs& inputs, const std::optional<FileStamp>& stamp);

// The properties through GDI+ (started by the program); nothing when the source is none or GDI+ cannot
// make a bitmap of it. Any thread.
std::optional<ExifProperties> ReadExifProperties(const ExifSource& source);
// The properties the rows read, from an image GDI+ has made.
ExifProperties ReadExifProperties(Gdiplus::Image& image);

class ExifReader : private Vesk::CThread {
public:
    ExifReader() = default;
    ~ExifReader() override;
    ExifReader(const ExifReader&) = delete;
    ExifReader& operator=(const ExifReader&) = delete;

    // Reads the source's properties on the reader's thread (started on the first request) and then
    // posts `message` to `notify`. Replaces a request that has not started yet.
    void Request(const ExifSource& source, HWND notify, UINT message);
    // The result of the last finished read when it was for `source`: true with it in *out (empty when
    // the source could not be read).
    bool TakeResult(const ExifSource& source, std::optional<ExifProperties>* out);
    // Ends the thread after the read in progress.
    void Stop();

private:
    struct Job {
        ExifSource source;
        HWND notify = nullptr;
        UINT message = 0;
    };
    int Init() override;
    void Run() override;
    void OnExit() override;

    VeskEx::CCriticalSection lock_;
    HANDLE wake_ = nullptr;  // auto-reset: a request or the stop
    HRESULT com_ = E_FAIL;   // the thread's apartment
    bool started_ = false;
    bool stopping_ = false;
    std::optional<Job> pending_;
    bool hasResult_ = false;
    ExifSource resultSource_;
    std::optional<ExifProperties> result_;
};

}  // namespace lorva
