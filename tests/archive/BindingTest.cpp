// How the plug-in finds and binds 7z.dll, and what it offers with a given set of handlers, shown with a
// scripted stand-in for 7z.dll and with no 7z.dll at all.
#include "archive/PluginScenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace lorva::test;

namespace {

// One handler per line: its name, its extensions and a third field. Only gzip fills the third,
// with four entries beside its four extensions.
const char kFullHandlers[] =
    "zip|zip zipx jar|\n7z|7z|\nRar|rar r00|\nRar5|rar r00|\ncab|cab|\ntar|tar ova|\ngzip|gz gzip tgz tpz|* * .tar .tar\n"
    "bzip2|bz2 bzip2 tbz2 tbz|\nxz|xz txz|\nzstd|zst tzst|\nlzma|lzma|\n";

} // namespace

TEST(ArchiveQuery, HandsOutTheTableOnlyForVersionOne)
{
    PluginScenario scenario(L"query", Beside::Nothing);
    HMODULE module = GetModuleHandleW((scenario.Folder() + L"\\archive.dll").c_str());
    ASSERT_NE(module, nullptr);
    auto query = reinterpret_cast<LorvaQueryArchivePluginFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "Lorva_QueryArchivePlugin")));
    ASSERT_NE(query, nullptr);
    // A non-null start value proves that the refused query for version 2 writes null itself. The
    // table for version 1 must then be the very one the scenario holds.
    const ArchivePluginApi* api = reinterpret_cast<const ArchivePluginApi*>(1);
    EXPECT_EQ(query(2, &api), 0);
    EXPECT_EQ(api, nullptr);
    EXPECT_EQ(query(1, nullptr), 0);
    ASSERT_EQ(query(1, &api), 1);
    EXPECT_EQ(api, scenario.Api());
    EXPECT_EQ(api->cbSize, 96u);
    EXPECT_EQ(api->reserved, 0u);
}

TEST(ArchiveBinding, WithoutAnySevenZipNothingIsSupported)
{
    PluginScenario scenario(L"none", Beside::Nothing);
    const ArchivePluginApi* api = scenario.Api();
    ASSERT_NE(api, nullptr);
    // 5 is the result expected from each call that needs 7z.dll here: Initialize, OpenArchive and
    // GetBackendInfo. The filter list is empty rather than null.
    EXPECT_EQ(api->Initialize(), 5);
    EXPECT_STREQ(api->GetFilterList(), L"");
    for (const wchar_t* name : {L"a.zip", L"zip", L"b.cbz", L"c.tar.gz", L"d.7z", L"e.rar", L"f.tgz"}) {
        EXPECT_EQ(api->IsSupportedFile(name), 0) << name;
    }
    // Start from a non-null handle, so that the null below can only come from the failed call.
    ArchiveHandle* handle = reinterpret_cast<ArchiveHandle*>(1);
    EXPECT_EQ(api->OpenArchive(FixturePath(L"plain.zip").c_str(), nullptr, nullptr, &handle, nullptr), 5);
    EXPECT_EQ(handle, nullptr);

    ArchiveBackendInfo info;
    // The 0x55 fill shows which fields the call writes even when it fails: the version and two
    // empty strings. The size is set again afterwards because the caller has to state it.
    std::memset(&info, 0x55, sizeof(info));
    info.cbSize = sizeof(info);
    EXPECT_EQ(api->GetBackendInfo(&info), 5);
    EXPECT_EQ(info.cbSize, 1176u);
    EXPECT_EQ(info.version, 0x00010000u);
    EXPECT_STREQ(info.dllPath, L"");
    EXPECT_STREQ(info.dllVersion, L"");
}

// The first search finds nothing. The usable DLL placed afterwards must change neither Initialize
// nor IsSupportedFile until Shutdown clears the remembered failure; then the same calls give 0 and
// 1.
TEST(ArchiveBinding, AFailedSearchIsNotRepeatedUntilShutdown)
{
    PluginScenario scenario(L"retry", Beside::Nothing);
    const ArchivePluginApi* api = scenario.Api();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->Initialize(), 5);
    scenario.PlaceDouble("zip|zip|\n");
    EXPECT_EQ(api->Initialize(), 5);
    EXPECT_EQ(api->IsSupportedFile(L"a.zip"), 0);
    api->Shutdown();
    EXPECT_EQ(api->Initialize(), 0);
    EXPECT_EQ(api->IsSupportedFile(L"a.zip"), 1);
}

// The handler also names zipx and jar, yet the filter offers just zip and cbz. Upper case and a
// bare "zip" without a dot are accepted, while a.tar.zip is refused despite its ending, since no
// tar handler is there to open the inner archive.
TEST(ArchiveBinding, OnlyTheZipHandlerGivesZipAndCbz)
{
    PluginScenario scenario(L"onlyzip", Beside::Double, "zip|zip zipx jar|\n");
    const ArchivePluginApi* api = scenario.Api();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->Initialize(), 0);
    EXPECT_STREQ(api->GetFilterList(), L"*.zip;*.cbz");
    EXPECT_EQ(api->IsSupportedFile(L"C:\\x\\Comic.CBZ"), 1);
    EXPECT_EQ(api->IsSupportedFile(L"zip"), 1);
    EXPECT_EQ(api->IsSupportedFile(L"a.tar.gz"), 0);
    EXPECT_EQ(api->IsSupportedFile(L"a.tar.zip"), 0);
    EXPECT_EQ(api->IsSupportedFile(L"a.7z"), 0);
    // The stand-in makes no archive objects: every candidate fails and the file is unsupported.
    ArchiveHandle* handle = nullptr;
    EXPECT_EQ(api->OpenArchive(FixturePath(L"plain.zip").c_str(), nullptr, nullptr, &handle, nullptr), 3);
    EXPECT_EQ(handle, nullptr);
}

// Two handlers claim the same extension, but each pattern must appear once. The tar handler adds
// *.tar and, combined with rar, *.tar.rar; other combinations stay out because their outer
// handlers are missing. No Initialize call comes first, so GetFilterList has to bind by itself.
TEST(ArchiveBinding, BothRarHandlersListRarAndCbrOnce)
{
    PluginScenario scenario(L"rarpair", Beside::Double, "Rar|rar r00|\nRar5|rar r00|\ntar|tar|\n");
    const ArchivePluginApi* api = scenario.Api();
    ASSERT_NE(api, nullptr);
    EXPECT_STREQ(api->GetFilterList(), L"*.rar;*.cbr;*.tar;*.tar.rar");
    EXPECT_EQ(api->IsSupportedFile(L"x.CBR"), 1);
    EXPECT_EQ(api->IsSupportedFile(L"x.tar.rar"), 1);
}

// The list follows the plug-in's own order and selection, not the handlers' extension lists: gz
// appears only as *.tar.gz and *.tgz, never alone, and zipx, jar and ova are left out.
TEST(ArchiveBinding, AllHandlersGiveTheFullFilterInTableOrder)
{
    PluginScenario scenario(L"fullset", Beside::Double, kFullHandlers);
    const ArchivePluginApi* api = scenario.Api();
    ASSERT_NE(api, nullptr);
    EXPECT_STREQ(api->GetFilterList(),
                 L"*.zip;*.cbz;*.7z;*.cb7;*.rar;*.cbr;*.cab;*.tar;*.tar.gz;*.tgz;*.tar.bz2;*.tbz2;*.tbz;"
                 L"*.tar.xz;*.txz;*.tar.zst;*.tzst;*.tar.lzma;*.tlz;*.tar.7z;*.tar.zip;*.tar.rar");
}

TEST(ArchiveBinding, ThirtyTwoBitDllBesideIsSkippedForTheRegistryPath)
{
    // The plug-in's folder holds a 32-bit 7z.dll; HKCU Path64 names a folder (ending in '\') with a
    // usable one.
    DoubleFolder installed(L"installed", "zip|zip|\n");
    // The value is in place before the scenario is created and, as locals are destroyed in reverse
    // order, outlasts it. Its trailing backslash must not be doubled: the expected path has a
    // single one before 7z.dll.
    SevenZipRegistryValue path64(L"Path64", installed.Folder() + L"\\");
    PluginScenario scenario(L"pe32", Beside::Pe32);
    const ArchivePluginApi* api = scenario.Api();
    ASSERT_NE(api, nullptr);
    ArchiveBackendInfo info = {};
    info.cbSize = sizeof(info);
    EXPECT_EQ(api->GetBackendInfo(&info), 0);
    EXPECT_EQ(std::wstring(info.dllPath), installed.Folder() + L"\\7z.dll");
    EXPECT_STREQ(api->GetFilterList(), L"*.zip;*.cbz");
}

TEST(ArchiveBinding, BackendInfoChecksAndFillsTheCallersRecord)
{
    PluginScenario scenario(L"info", Beside::Double, "zip|zip|\n");
    const ArchivePluginApi* api = scenario.Api();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->GetBackendInfo(nullptr), 1);

    std::vector<unsigned char> record(2000, 0xAB);
    // One byte less than the 1176 a successful call reports. The record must be refused, and the
    // byte right after the size field must keep its 0xAB, so nothing was written there.
    uint32_t size = 1175;
    std::memcpy(record.data(), &size, 4);
    EXPECT_EQ(api->GetBackendInfo(reinterpret_cast<ArchiveBackendInfo*>(record.data())), 1);
    EXPECT_EQ(record[4], 0xAB);

    // A larger record, as a caller with a longer structure would pass, is accepted. The call puts
    // its own size, 1176, in place of the 2000.
    size = 2000;
    std::memcpy(record.data(), &size, 4);
    EXPECT_EQ(api->GetBackendInfo(reinterpret_cast<ArchiveBackendInfo*>(record.data())), 0);
    const auto* info = reinterpret_cast<const ArchiveBackendInfo*>(record.data());
    EXPECT_EQ(info->cbSize, 1176u);
    EXPECT_EQ(std::wstring(info->dllPath), scenario.Folder() + L"\\7z.dll");
    // The tail beyond the known structure must be zeroed up to the size the caller gave: bytes
    // 1176 to 1999 held 0xAB before. This keeps a longer record from showing leftovers in its
    // extra fields.
    for (size_t i = sizeof(ArchiveBackendInfo); i < record.size(); ++i) {
        ASSERT_EQ(record[i], 0) << i;
    }
}
