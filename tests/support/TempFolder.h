// A fresh folder under the user's temporary folder, deleted with its files when the object goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <vector>

namespace lorva::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    // Creates (or truncates) a file of the given bytes in the folder and returns its full path.
    std::wstring MakeFile(const std::wstring& name, const std::string& bytes = "x") const;
    std::wstring PathOf(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Creates (or truncates) the file at `path` with the given bytes; false unless all were written.
bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);
// The bytes of a file, as text for easy comparison; empty when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);

// The names in a folder other than "." and "..", files and folders, in the order the system lists them.
std::vector<std::wstring> FolderListing(const std::wstring& folder);

} // namespace lorva::test
