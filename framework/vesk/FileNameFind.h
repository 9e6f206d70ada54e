// lorva::FileNameFind: the folder search the program uses for its file lists. Unlike VeskEx::CFileFind
// it keeps no root, so patterns are not limited to MAX_PATH and GetFilePath gives the bare file name.
#pragma once

#include "framework/vesk/FileFind.h"

namespace lorva {

class FileNameFind : public VeskEx::CFileFind {
public:
    bool FindFile(const wchar_t* pattern) override;
};

} // namespace lorva
