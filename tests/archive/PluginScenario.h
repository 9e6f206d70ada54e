// A private copy of plugins\archive.dll in a fresh folder, with or without a 7z.dll beside it, loaded
// for one test and unloaded (after Shutdown) with the folder removed at the end.
#pragma once

#include "archive/ArchiveApi.h"

#include <windows.h>

#include <string>

namespace lorva::test {

enum class Beside { Nothing, RealSevenZip, Double, Pe32 };

class PluginScenario {
public:
    // handlers: the scripted handler lines for the stand-in ("name|extensions|additional").
    PluginScenario(const std::wstring& name, Beside beside, const std::string& handlers = "");
    ~PluginScenario();
    PluginScenario(const PluginScenario&) = delete;
    PluginScenario& operator=(const PluginScenario&) = delete;

    const ArchivePluginApi* Api() const { return api_; }
    const std::wstring& Folder() const { return folder_; }
    // Puts the stand-in (or the real 7z.dll) beside the loaded plug-in afterwards.
    void PlaceDouble(const std::string& handlers);

private:
    std::wstring folder_;
    HMODULE module_ = nullptr;
    const ArchivePluginApi* api_ = nullptr;
};

// Absolute form of a path relative to the test folder (build/tests).
std::wstring FullPath(const std::wstring& relative);
std::wstring FixturePath(const std::wstring& name);
void WriteBytes(const std::wstring& path, const std::string& bytes);
void RemoveTree(const std::wstring& folder);
// A folder holding the stand-in as 7z.dll, removed with the object.
class DoubleFolder {
public:
    DoubleFolder(const std::wstring& name, const std::string& handlers);
    ~DoubleFolder();
    const std::wstring& Folder() const { return folder_; }

private:
    std::wstring folder_;
};

// HKCU\SOFTWARE\7-Zip with one value, deleted again with the object.
class SevenZipRegistryValue {
public:
    SevenZipRegistryValue(const wchar_t* value, const std::wstring& text);
    ~SevenZipRegistryValue();
};

} // namespace lorva::test
