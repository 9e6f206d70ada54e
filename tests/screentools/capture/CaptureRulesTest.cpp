// The capture plug-in host's rules without a plug-in: which tables are accepted, the capability mask,
// the clipboard text a pin takes and the screenshot records taken in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screentools/capture/CaptureCommands.h"
#include "screentools/capture/CaptureHost.h"

namespace {

void Stub() {}
int Zero() { return 0; }
int StartStub(lorva::CaptureDoneCallback, void*) { return 0; }
int PinImageStub(const ImageDescriptor*) { return 0; }
int PinTextStub(const wchar_t*) { return 0; }
void ShowStub(bool) {}
int RegionStub(lorva::RegionDoneCallback, void*) { return 0; }

// Returns a fresh table by value, so a case can spoil one field without carrying the change into
// the next.
lorva::CapturePluginTable FullTable()
{
    lorva::CapturePluginTable table = {};
    table.size = 88;
    // Sets bits 0 to 3. Bit 0 is required for acceptance, and the capability rows below expect 1,
    // 4 and 8 from bits 0, 2 and 3.
    table.flags = 0xF;
    table.Init = Zero;
    table.Shutdown = Stub;
    table.StartCapture = StartStub;
    // This field and the next are untyped pointers, hence the cast. A null entry32 refuses the
    // table, while a null entry40 doesn't.
    table.entry32 = reinterpret_cast<void*>(Stub);
    table.entry40 = reinterpret_cast<void*>(Stub);
    table.PinImage = PinImageStub;
    table.PinText = PinTextStub;
    table.ShowPins = ShowStub;
    table.CloseAllPins = Stub;
    table.SelectRecordingRegion = RegionStub;
    return table;
}

}  // namespace

TEST(CaptureHostRules, ATableIsAcceptedOnlyWhole)
{
    const auto full = FullTable();
    EXPECT_TRUE(lorva::IsAcceptableCaptureTable(1, &full));
    // The first argument counts too: with 0 even a complete table is refused.
    EXPECT_FALSE(lorva::IsAcceptableCaptureTable(0, &full));
    EXPECT_FALSE(lorva::IsAcceptableCaptureTable(1, nullptr));
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(lorva::CapturePluginTable&);
    } refusals[] = {
        {"size 80", [](lorva::CapturePluginTable& t) { t.size = 80; }},
        {"size 87", [](lorva::CapturePluginTable& t) { t.size = 87; }},
        {"no flag bit 0", [](lorva::CapturePluginTable& t) { t.flags = 0xE; }},
        {"null Init", [](lorva::CapturePluginTable& t) { t.Init = nullptr; }},
        {"null Shutdown", [](lorva::CapturePluginTable& t) { t.Shutdown = nullptr; }},
        {"null StartCapture", [](lorva::CapturePluginTable& t) { t.StartCapture = nullptr; }},
        {"null entry 32", [](lorva::CapturePluginTable& t) { t.entry32 = nullptr; }},
    };
    for (const auto& refusal : refusals) {
        // Each row starts from a complete table, so its one change is the sole reason for the
        // refusal.
        auto table = FullTable();
        refusal.change(table);
        EXPECT_FALSE(lorva::IsAcceptableCaptureTable(1, &table)) << refusal.what;
    }
    // The optional entries do not decide acceptance.
    auto optional = FullTable();
    optional.entry40 = nullptr;
    optional.PinImage = nullptr;
    optional.SelectRecordingRegion = nullptr;
    EXPECT_TRUE(lorva::IsAcceptableCaptureTable(1, &optional));
}

// A capability bit appears only when its flag is set and its entries are present. The pins bit (4)
// needs all four pin entries, so losing just ShowPins turns 13 into 9. Flag bit 1 adds nothing to
// the mask: flags 0x3 give 1.
TEST(CaptureHostRules, CapabilitiesNeedTheirFlagAndAllTheirEntries)
{
    const struct {
        const char* what;
        uint32_t flags;
        void (*change)(lorva::CapturePluginTable&);
        uint32_t mask;
    } rows[] = {
        {"all", 0xF, nullptr, 1 | 4 | 8},
        {"capture only", 0x1, nullptr, 1},
        {"pins without ShowPins", 0xF, [](lorva::CapturePluginTable& t) { t.ShowPins = nullptr; }, 1 | 8},
        {"pins without PinText", 0xF, [](lorva::CapturePluginTable& t) { t.PinText = nullptr; }, 1 | 8},
        {"pins without CloseAllPins", 0xF, [](lorva::CapturePluginTable& t) { t.CloseAllPins = nullptr; }, 1 | 8},
        {"pins without PinImage", 0x5, [](lorva::CapturePluginTable& t) { t.PinImage = nullptr; }, 1},
        {"region without its entry", 0x9, [](lorva::CapturePluginTable& t) { t.SelectRecordingRegion = nullptr; }, 1},
        {"entries without their flags", 0x3, nullptr, 1},
    };
    for (const auto& row : rows) {
        auto table = FullTable();
        // The row's flags replace the 0xF from FullTable; the entries stay complete unless the
        // row's change clears one.
        table.flags = row.flags;
        if (row.change != nullptr) {
            row.change(table);
        }
        EXPECT_EQ(lorva::CaptureCapabilityMask(table), row.mask) << row.what;
    }
}

TEST(CaptureHostRules, PinTextIsAtMost65536CharactersEndingInsideTheBlock)
{
    // Builds a block of 'a' characters with a NUL at index length. When length equals block there
    // is no room for it, so the check skips the write and the text stays unterminated.
    const auto text = [](size_t length, size_t block) {
        std::vector<wchar_t> data(block, L'a');
        if (length < block) {
            data[length] = L'\0';
        }
        return data;
    };
    const struct {
        size_t length;
        // Counted in characters, including the NUL: the longest accepted text, 65536, needs a
        // block of 65537.
        size_t block;
        bool taken;
    } rows[] = {
        {65536, 65537, true},  // the longest text
        {65537, 65538, false},
        {1, 2, true},
        {0, 1, false},         // empty
        {10, 10, false},       // no NUL inside the block
        {10, 4096, true},      // a block larger than the text
        {70000, 70001, false},
    };
    for (const auto& row : rows) {
        auto block = text(row.length, row.block);
        std::wstring taken;
        EXPECT_EQ(lorva::PinTextFromBlock(block.data(), block.size(), taken), row.taken) << row.length;
        // The output string is checked only for accepted rows; nothing is expected of its content
        // after a refusal.
        if (row.taken) {
            EXPECT_EQ(taken.size(), row.length);
        }
    }
    std::wstring none;
    // A null block is refused even when the count given with it isn't zero.
    EXPECT_FALSE(lorva::PinTextFromBlock(nullptr, 10, none));
}

TEST(CaptureHostRules, AScreenshotRecordMustDescribeItsPixels)
{
    uint8_t pixel[64] = {};
    // Two rows of two 4-byte pixels: the stride is 2 x 4 = 8 and the byte count 8 x 2 = 16. Each
    // broken row below changes one of these values.
    const ImageDescriptor good = {32, 2, 2, 8, pixel, 16};
    EXPECT_TRUE(lorva::IsUsableScreenshot(&good));
    const struct {
        const char* what;
        ImageDescriptor image;
    } broken[] = {
        {"size 31", {31, 2, 2, 8, pixel, 16}},
        {"no pixels", {32, 2, 2, 8, nullptr, 16}},
        {"width 0", {32, 0, 2, 8, pixel, 16}},
        {"height 0", {32, 2, 0, 8, pixel, 16}},
        {"stride below 4 x width", {32, 2, 2, 7, pixel, 16}},
        {"byte count one short", {32, 2, 2, 8, pixel, 15}},
    };
    for (const auto& row : broken) {
        EXPECT_FALSE(lorva::IsUsableScreenshot(&row.image)) << row.what;
    }
    EXPECT_FALSE(lorva::IsUsableScreenshot(nullptr));
    // The record size is a minimum, so 40 passes where 31 fails. The byte count follows the
    // stride, not the width: 12 x 2 = 24.
    const ImageDescriptor padded = {40, 2, 2, 12, pixel, 24};  // a longer record, padded rows
    EXPECT_TRUE(lorva::IsUsableScreenshot(&padded));
}
