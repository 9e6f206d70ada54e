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
#pragma once

#include <windows.h>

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
    // Steps shared by the two search kinds: Reset, then FindFirstFileW into the look-ahead entry.
    bool StartSearch(const wchar_t* pattern);

    WIN32_FIND_DATAW* currentEntry_ = nullptr;
    WIN32_FIND_DATAW* nextEntry_ = nullptr;
    HANDLE find_ = nullptr;
    wchar_t* root_ = nullptr;
    wchar_t separator_ = L'\\';
    bool exhausted_ = false;
};

} // namespace VeskEx
