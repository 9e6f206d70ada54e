/*
 * Walks a folder with two heap-allocated entries, so the caller reads one while the next has
 * already been fetched. StartSearch puts the first match into nextEntry_, and FindNextFile
 * promotes it to currentEntry_ and fetches another. The getters read only currentEntry_, so they
 * give null or false until FindNextFile has run once after FindFile. Reset frees both entries, the
 * root and the search handle.
 */
#include "framework/vesk/FileFind.h"

#include <cstdlib>
#include <cwchar>
#include <new>

namespace VeskEx {
namespace {
constexpr size_t kRootSize = MAX_PATH;

bool IsSearchOpen(HANDLE find)
{
    return find != nullptr && find != INVALID_HANDLE_VALUE;
}
} // namespace

CFileFind::~CFileFind()
{
    Reset();
}

void CFileFind::Reset()
{
    delete currentEntry_;
    currentEntry_ = nullptr;
    delete nextEntry_;
    nextEntry_ = nullptr;
    delete[] root_;
    root_ = nullptr;
    if (IsSearchOpen(find_)) Close();
    find_ = nullptr;
    exhausted_ = false;
}

// Ends only the system search: the current entry and root stay readable, while a later
// FindNextFile fails with ERROR_NO_MORE_FILES.
void CFileFind::Close()
{
    if (IsSearchOpen(find_)) ::FindClose(find_);
    find_ = nullptr;
}

const wchar_t* CFileFind::GetFileName() const
{
    return currentEntry_ ? currentEntry_->cFileName : nullptr;
}

const wchar_t* CFileFind::GetRoot() const
{
    return root_;
}

bool CFileFind::GetFilePath(wchar_t* buffer, size_t* length) const
{
    if (!length || !currentEntry_) return false;
    const size_t rootLength = root_ ? std::wcslen(root_) : 0;
    const bool addSeparator =
        rootLength > 0 && root_[rootLength - 1] != L'\\' && root_[rootLength - 1] != L'/';
    const size_t nameLength = std::wcslen(currentEntry_->cFileName);
    // Root D:\Pictures (11 characters) and a.jpg (5) need 11 + 1 + 5 + 1 = 18, counting separator
    // and terminator.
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

bool CFileFind::GetLastWriteTime(FILETIME* time) const
{
    if (!currentEntry_ || !time) return false;
    *time = currentEntry_->ftLastWriteTime;
    return true;
}

bool CFileFind::GetLastAccessTime(FILETIME* time) const
{
    if (!currentEntry_ || !time) return false;
    *time = currentEntry_->ftLastAccessTime;
    return true;
}

bool CFileFind::GetCreationTime(FILETIME* time) const
{
    if (!currentEntry_ || !time) return false;
    *time = currentEntry_->ftCreationTime;
    return true;
}

bool CFileFind::MatchesMask(DWORD mask) const
{
    return currentEntry_ && (currentEntry_->dwFileAttributes & mask) != 0;
}

bool CFileFind::IsDots() const
{
    if (!currentEntry_ || !(currentEntry_->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const wchar_t* name = currentEntry_->cFileName;
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool CFileFind::StartSearch(const wchar_t* pattern)
{
    Reset();
    nextEntry_ = new (std::nothrow) WIN32_FIND_DATAW{};
    if (!nextEntry_) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    find_ = ::FindFirstFileW(pattern ? pattern : L"*.*", nextEntry_);
    if (!IsSearchOpen(find_)) {
        // Saved first, because the cleanup in Reset may overwrite the thread's last error.
        const DWORD error = ::GetLastError();
        find_ = nullptr;
        Reset();
        ::SetLastError(error);
        return false;
    }
    return true;
}

bool CFileFind::FindFile(const wchar_t* pattern)
{
    if (!StartSearch(pattern)) return false;
    root_ = new (std::nothrow) wchar_t[kRootSize];
    // The absolute path must fit in kRootSize characters with its terminator; otherwise the search
    // already opened is closed again.
    if (!root_ || !_wfullpath(root_, pattern ? pattern : L"*.*", kRootSize)) {
        Reset();
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    wchar_t* backslash = std::wcsrchr(root_, L'\\');
    wchar_t* slash = std::wcsrchr(root_, L'/');
    wchar_t* cut = backslash > slash ? backslash : slash;
    // Drops the separator too: C:\*.txt leaves C:, and GetFilePath puts the separator back.
    if (cut) *cut = L'\0';
    return true;
}

bool CFileFind::FindNextFile()
{
    // After the last entry the look-ahead buffer holds nothing valid; the last entry stays current.
    if (!IsSearchOpen(find_) || !nextEntry_ || exhausted_) {
        ::SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    // The first call has no former entry and allocates a second one; later calls swap the same two
    // buffers. With matches A and B, call one makes A current, fetches B and returns true; call
    // two makes B current, finds nothing more and returns false.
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
