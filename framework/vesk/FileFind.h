// VeskEx::CFileFind: FindFirstFileW / FindNextFileW with one entry fetched ahead, so that the caller
// reads the current entry while the next one is already there.
//
//   VeskEx::CFileFind find;
//   bool more = find.FindFile(L"D:\\Pictures\\*.jpg");
//   while (more) {
//       more = find.FindNextFile();
//       ... use find.GetFileName () ...   // also after the call that returned false (the last entry)
//   }
//
// A search with n matches gives n FindNextFile calls, the last one returning false. Failures return
// false with the system error in GetLastError.
//
// Header-only, like the string and the lock, so that the archive plug-in compiles its own copy for its
// folder sweeps and shares no code with the program.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <new>

namespace VeskEx {

class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // The file name of the current entry (null before the first FindNextFile).
    virtual const wchar_t* GetFileName() const;
    // Root, separator and file name into buffer. *length in: buffer size in characters; out: the
    // characters needed including the terminator. False (writing nothing) when the buffer is too small
    // or there is no current entry.
    virtual bool GetFilePath(wchar_t* buffer, size_t* length) const;
    // The folder of the search pattern (null when the search keeps none).
    virtual const wchar_t* GetRoot() const;
    virtual bool GetLastWriteTime(FILETIME* time) const;
    virtual bool GetLastAccessTime(FILETIME* time) const;
    virtual bool GetCreationTime(FILETIME* time) const;
    // The current entry exists and its attributes share a bit with mask.
    virtual bool MatchesMask(DWORD mask) const;
    // The current entry is a directory named "." or "..".
    virtual bool IsDots() const;
    // Starts a search (null pattern: "*.*"); false on failure with nothing left set up.
    virtual bool FindFile(const wchar_t* pattern);
    // Moves the fetched-ahead entry to the current one and fetches the next; false when none followed
    // (the current entry is then the last one). False without a search.
    virtual bool FindNextFile();
    virtual void Close();

    // The current entry (null before the first FindNextFile).
    const WIN32_FIND_DATAW* GetCurrentEntry() const { return currentEntry_; }

    // Frees everything and closes the search.
    void Reset();

protected:
    // Steps shared by the two search kinds: Reset, then the system's first-match call into the
    // look-ahead entry. `basic` asks FindFirstFileExW for the basic information level (no short names)
    // with large fetches, the faster form for folders of many files.
    bool StartSearch(const wchar_t* pattern, bool basic = false);

    WIN32_FIND_DATAW* currentEntry_ = nullptr;
    WIN32_FIND_DATAW* nextEntry_ = nullptr;
    HANDLE find_ = nullptr;
    wchar_t* root_ = nullptr;
    wchar_t separator_ = L'\\';
    bool exhausted_ = false;
};

namespace FileFindDetail {
inline constexpr size_t kRootSize = MAX_PATH;

inline bool IsSearchOpen(HANDLE find)
{
    return find != nullptr && find != INVALID_HANDLE_VALUE;
}
} // namespace FileFindDetail

inline CFileFind::~CFileFind()
{
    Reset();
}

inline void CFileFind::Reset()
{
    delete currentEntry_;
    currentEntry_ = nullptr;
    delete nextEntry_;
    nextEntry_ = nullptr;
    delete[] root_;
    root_ = nullptr;
    if (FileFindDetail::IsSearchOpen(find_)) Close();
    find_ = nullptr;
    exhausted_ = false;
}

inline void CFileFind::Close()
{
    if (FileFindDetail::IsSearchOpen(find_)) ::FindClose(find_);
    find_ = nullptr;
}

inline const wchar_t* CFileFind::GetFileName() const
{
    return currentEntry_ ? currentEntry_->cFileName : nullptr;
}

inline const wchar_t* CFileFind::GetRoot() const
{
    return root_;
}

inline bool CFileFind::GetFilePath(wchar_t* buffer, size_t* length) const
{
    if (!length || !currentEntry_) return false;
    const size_t rootLength = root_ ? std::wcslen(root_) : 0;
    const bool addSeparator =
        rootLength > 0 && root_[rootLength - 1] != L'\\' && root_[rootLength - 1] != L'/';
    const size_t nameLength = std::wcslen(currentEntry_->cFileName);
    const size_t needed = rootLength + (addSeparator ? 1 : 0) + nameLength + 1;
    if (!buffer || *length < needed) {
        *length = needed;
        return false;
    }
    wchar_t* out = buffer;
    if (rootLength) {
        std::wmemcpy(out, root_, rootLength);
        out += rootLength;
    }
    if (addSeparator) *out++ = separator_;
    std::wmemcpy(out, currentEntry_->cFileName, nameLength + 1);
    *length = needed;
    return true;
}

inline bool CFileFind::GetLastWriteTime(FILETIME* time) const
{
    if (!currentEntry_ || !time) return false;
    *time = currentEntry_->ftLastWriteTime;
    return true;
}

inline bool CFileFind::GetLastAccessTime(FILETIME* time) const
{
    if (!currentEntry_ || !time) return false;
    *time = currentEntry_->ftLastAccessTime;
    return true;
}

inline bool CFileFind::GetCreationTime(FILETIME* time) const
{
    if (!currentEntry_ || !time) return false;
    *time = currentEntry_->ftCreationTime;
    return true;
}

inline bool CFileFind::MatchesMask(DWORD mask) const
{
    return currentEntry_ && (currentEntry_->dwFileAttributes & mask) != 0;
}

inline bool CFileFind::IsDots() const
{
    if (!currentEntry_ || !(currentEntry_->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const wchar_t* name = currentEntry_->cFileName;
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

inline bool CFileFind::StartSearch(const wchar_t* pattern, bool basic)
{
    Reset();
    nextEntry_ = new (std::nothrow) WIN32_FIND_DATAW{};
    if (!nextEntry_) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    const wchar_t* searched = pattern ? pattern : L"*.*";
    find_ = basic ? ::FindFirstFileExW(searched, FindExInfoBasic, nextEntry_, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH)
                  : ::FindFirstFileW(searched, nextEntry_);
    if (!FileFindDetail::IsSearchOpen(find_)) {
        const DWORD error = ::GetLastError();
        find_ = nullptr;
        Reset();
        ::SetLastError(error);
        return false;
    }
    return true;
}

inline bool CFileFind::FindFile(const wchar_t* pattern)
{
    if (!StartSearch(pattern)) return false;
    root_ = new (std::nothrow) wchar_t[FileFindDetail::kRootSize];
    if (!root_ || !_wfullpath(root_, pattern ? pattern : L"*.*", FileFindDetail::kRootSize)) {
        Reset();
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    wchar_t* backslash = std::wcsrchr(root_, L'\\');
    wchar_t* slash = std::wcsrchr(root_, L'/');
    wchar_t* cut = backslash > slash ? backslash : slash;
    if (cut) *cut = L'\0';
    return true;
}

inline bool CFileFind::FindNextFile()
{
    // After the last entry the look-ahead buffer holds nothing valid; the last entry stays current.
    if (!FileFindDetail::IsSearchOpen(find_) || !nextEntry_ || exhausted_) {
        ::SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    WIN32_FIND_DATAW* former = currentEntry_;
    currentEntry_ = nextEntry_;
    nextEntry_ = former ? former : new (std::nothrow) WIN32_FIND_DATAW{};
    if (!nextEntry_) {
        exhausted_ = true;
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (!::FindNextFileW(find_, nextEntry_)) {
        exhausted_ = true;
        return false;
    }
    return true;
}

} // namespace VeskEx
