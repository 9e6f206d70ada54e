// A copy of the built program (Lorva.exe, image.dll, the language file) in a folder of its own, with
// or without the archive plug-in and the 7z.dll built from Debian's 7zip source beside it, for the
// tests that browse archives; deleted with the object. Also where the archive tests' fixtures are.
#pragma once

#include <string>

#include "support/TempFolder.h"

namespace lorva::test {

class ProgramCopy {
public:
    explicit ProgramCopy(bool withArchivePlugin);
    // False when a file of the build was missing.
    bool Complete() const { return complete_; }
    std::wstring Exe() const { return folder_.Path() + L"\\Lorva.exe"; }
    std::wstring Folder() const { return folder_.Path() + L"\\"; }

private:
    TempFolder folder_;
    bool complete_ = false;
};

// build/tests/viewer-archive-fixtures\<name> (made by tests/viewer/archive/make-fixtures.sh).
std::wstring ArchiveFixture(const std::wstring& name);

// "%TEMP%\Lorva" as the program sees it.
std::wstring LorvaTempPath();

}  // namespace lorva::test
