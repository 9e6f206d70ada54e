// The association page: the table of the 33 picture types with their default apps (read from the
// classes under HKEY_LOCAL_MACHINE, which is all Wine's association queries see, mapped here in the
// suite's private prefix), its keys, clicks, wheel and text, the refresh that waits for the window to be
// in front, and the change command with its busy flag and its message boxes.
#include "dialogs/settings/AssocTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/controls/ModernButton.h"
#include "dialogs/settings/SettingsDialog.h"
#include "framework/theme/ThemeDecision.h"
#include "registration/RegistrationFixtures.h"
#include "settings/SettingsTestSupport.h"
#include "support/TestRegistry.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Typed here rather than taken from the program.
constexpr const wchar_t* kTypes[] = {
    L".jpg", L".jpeg", L".png", L".apng", L".gif", L".bmp", L".tif", L".tiff", L".jfif", L".jpe", L".ico",
    L".emf", L".wmf", L".qoi", L".webp", L".tga", L".psd", L".hdr", L".ppm", L".pgm", L".pnm", L".exr",
    L".j2k", L".jp2", L".dds", L".heic", L".heif", L".avif", L".jxl", L".jxr", L".wdp", L".hdp", L".svg",
};
// A class name of the tests' own, apart from the program's Lorva.Image, so that unmapping it never
// deletes the program's class.
constexpr const wchar_t* kProgId = L"LorvaTest.Qoi";
constexpr const wchar_t* kAppName = L"Lorva image viewer";  // the program's own version block

std::wstring TextOf(HWND table)
{
    wchar_t text[128] = {};
    const LRESULT copied = SendMessageW(table, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
    // WM_GETTEXT returns the number of characters copied without the terminator, so it has to
    // match the length of the string that arrived.
    EXPECT_EQ(copied, static_cast<LRESULT>(wcslen(text)));
    return text;
}

// A top-level window of this thread that takes the foreground.
class OtherWindow {
public:
    OtherWindow() : window_(L"Another program", 900, 500, 200, 150) {}
    HWND Handle() const { return window_.Handle(); }

private:
    OwnerWindow window_;
};

class AssocTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDarkUi(false);
        // The mapping lies in the registry and outlives a test, so it is removed before each test
        // as well as after: a run that broke off may have left it behind.
        UnmapExtensionInLocalMachine(L".qoi", kProgId);
    }
    void TearDown() override { UnmapExtensionInLocalMachine(L".qoi", kProgId); }

    // The window on its Association page with `steps` run inside it; they end it themselves.
    bool Inside(const std::function<void(UiScript&, SettingsDialog&)>& steps,
                SettingsDialog::DefaultAppRequester requester = nullptr)
    {
        // The steps only queue work here; it runs later, within RunSettings. Whatever the queued
        // lambdas hold by reference must therefore live until that call returns, as the dialog and
        // the test's own locals do, but locals of the steps function do not.
        Settings target;
        SettingsDialog dialog(owner_.Handle(), &target, kAssociationPage);
        // Without a requester the dialog keeps its own way of asking for a default app, which the
        // test of the real request needs.
        if (requester)
            dialog.SetDefaultAppRequester(std::move(requester));
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass);
        steps(script, dialog);
        return RunSettings(dialog, script);
    }
    // Layout lengths are written unscaled and converted for the owner window's DPI, so that the
    // expected positions hold on screens with other scaling.
    int S(int length) const { return OwnerScaled(owner_.Handle(), length); }

    UiStateGuard guard_;
    OwnerWindow owner_;
};

// What a message box showed, copied out while it was open, because its windows are gone by the
// time the test compares.
struct BoxSeen {
    std::wstring text;
    std::wstring caption;
};

// A step that waits for the message box of this thread, reads it and closes it.
void ReadAndCloseBox(UiScript& script, std::vector<BoxSeen>& seen)
{
    // #32770 is the window class of system dialogs, message boxes among them, and 0xFFFF is the id
    // of the box's text. The OK is posted, so the step returns before the box closes. The last
    // wait keeps a following step from finding the box still open. `seen` is held by reference and
    // must outlive the run.
    script.WaitFor([] { return ThreadWindow(L"#32770") != nullptr; }, "a message box")
        .Then([&seen] {
            HWND box = ThreadWindow(L"#32770");
            seen.push_back({WindowTitle(GetDlgItem(box, 0xFFFF)), WindowTitle(box)});
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        })
        .WaitFor([] { return ThreadWindow(L"#32770") == nullptr; }, "the box closed");
}

} // namespace

TEST_F(AssocTableTest, TheRowsAreThePictureTypesInOrderWithUpperCaseChipsAtScreenDpi)
{
    Inside([&](UiScript& script, SettingsDialog& dialog) {
        script.Then([&] {
            HWND table = dialog.AssociationTable();
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(GetDlgCtrlID(table), kAssocTableId);
            EXPECT_EQ(WindowClass(table), kAssocTableClass);
            const AssocTableData* data = AssocTableDataOf(table);
            ASSERT_NE(data, nullptr);
            // The sizes must agree before the loop, which indexes both lists with the same i.
            ASSERT_EQ(data->rows.size(), std::size(kTypes));
            for (size_t i = 0; i < std::size(kTypes); ++i) {
                EXPECT_EQ(data->rows[i].extension, kTypes[i]);
                std::wstring chip = std::wstring(kTypes[i]).substr(1);
                // Only a to z are changed, by hand and not with the program's own conversion.
                // Digits stay, so .j2k becomes J2K.
                for (wchar_t& c : chip)
                    if (c >= L'a' && c <= L'z')
                        c = static_cast<wchar_t>(c - L'a' + L'A');
                EXPECT_EQ(data->rows[i].displayText, chip);
            }
            // Two rows compared with literals, so that a slip in the loop's own conversion above
            // would show.
            EXPECT_EQ(data->rows[24].displayText, L"DDS");
            EXPECT_EQ(data->rows[22].displayText, L"J2K");
            EXPECT_EQ(data->selected, 0);
            EXPECT_EQ(data->headerHeight, S(30));
            EXPECT_EQ(data->rowHeight, S(32));
            // Its place on the page and the button and note below it.
            const SettingsSection& card = dialog.Pages().pages[kAssociationPage].sections.at(0);
            const RECT frame = ChildRect(table);
            EXPECT_EQ(frame.left, card.card.left + S(14));
            EXPECT_EQ(frame.top, card.card.top + S(12));
            EXPECT_EQ(frame.bottom - frame.top, S(316));
            const RECT button = ChildRect(GetDlgItem(dialog.PageWindow(kAssociationPage), kChangeDefaultAppId));
            // At 96 DPI the table runs from 12 to 12 + 316 = 328 below the card's top, and the
            // button starts at 316 + 22 = 338, which leaves a gap of 10.
            EXPECT_EQ(button.top, card.card.top + S(316) + S(22));
            EXPECT_EQ(WindowTitle(GetDlgItem(dialog.PageWindow(kAssociationPage), kChangeDefaultAppId)),
                      L"Change\u2026");
            ASSERT_EQ(card.rows.size(), 1u);
            EXPECT_TRUE(card.rows[0].secondary);
            EXPECT_FALSE(card.rows[0].separator);
            EXPECT_EQ(card.rows[0].label, L"Choose the default app for the selected extension.");
            EXPECT_EQ(card.card.bottom, button.bottom + S(14));
            // Nothing else ends the window: the steps post Cancel themselves, and RunSettings can
            // then return.
            PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
        });
    });
}

TEST(AssocTableRules, ChipsRowsAndText)
{
    EXPECT_EQ(AssocDisplayText(L".heic"), L"HEIC");
    EXPECT_EQ(AssocDisplayText(L".j2k"), L"J2K");
    EXPECT_EQ(AssocDisplayText(L""), L"");
    // header 30, rows 32, scrolled by 40.
    EXPECT_EQ(AssocRowAt(29, 40, 30, 32, 33), -1);
    // The row is (y - header + scroll) / row height: (30 - 30 + 40) / 32 gives 1. Above y = 30
    // lies the header, which is no row whatever the scroll.
    EXPECT_EQ(AssocRowAt(30, 40, 30, 32, 33), 1);
    EXPECT_EQ(AssocRowAt(30, 0, 30, 32, 33), 0);
    // The last pixel of the 33 rows: 1055 / 32 gives row 32. One pixel lower the division gives
    // 33, which is past the end, hence -1.
    EXPECT_EQ(AssocRowAt(30 + 33 * 32 - 1, 0, 30, 32, 33), 32);
    EXPECT_EQ(AssocRowAt(30 + 33 * 32, 0, 30, 32, 33), -1);
    // The extension and the app are parted by a tab, and the second argument stands in when no app
    // is known.
    EXPECT_EQ(AssocRowText(AssocRow{L".png", L"PNG", L"Paint"}, L"(none)"), L".png\tPaint");
    EXPECT_EQ(AssocRowText(AssocRow{L".png", L"PNG", L""}, L"(none)"), L".png\t(none)");
}

TEST_F(AssocTableTest, KeysClicksWheelAndTheSelectedRowsText)
{
    Inside([&](UiScript& script, SettingsDialog& dialog) {
        script.Then([&] { SetFocus(dialog.AssociationTable()); });
        for (int i = 0; i < 13; ++i)
            script.Type(VK_DOWN);
        script.Then([&] {
            HWND table = dialog.AssociationTable();
            AssocTableData* data = AssocTableDataOf(table);
            // The selection starts at row 0, so 13 presses of Down reach row 13, the .qoi that
            // SetUp left without an app.
            EXPECT_EQ(data->selected, 13);
            EXPECT_EQ(TextOf(table), L".qoi\t(none)");
            // 4 characters for .qoi, 1 for the tab and 6 for (none).
            EXPECT_EQ(SendMessageW(table, WM_GETTEXTLENGTH, 0, 0), 11);
            // A buffer too small takes what fits, with its terminator.
            wchar_t small[5] = {L'x', L'x', L'x', L'x', L'x'};
            // The buffer is filled with x beforehand, so a missing terminator could not pass for
            // one that was written.
            EXPECT_EQ(SendMessageW(table, WM_GETTEXT, 5, reinterpret_cast<LPARAM>(small)), 4);
            EXPECT_STREQ(small, L".qoi");
            // Row 13 ends below the page: the table scrolled to keep it in view.
            const int page = ClientRectOf(table).bottom - data->headerHeight;
            // The end of row 13 is brought to the bottom edge. At 96 DPI with a client height of
            // 316 the page is 316 - 30 = 286, and 14 * 32 - 286 = 162.
            EXPECT_EQ(data->scroll, std::max(0, 14 * data->rowHeight - page));
            EXPECT_EQ(GetScrollPos(table, SB_VERT), data->scroll);

            // A click on the header selects nothing; one on a row selects it.
            PostClick(table, S(40), data->headerHeight / 2);
        });
        // The click was posted, so its effect is read in a new step, after the table has had its
        // turn.
        script.Then([&] {
            AssocTableData* data = AssocTableDataOf(dialog.AssociationTable());
            EXPECT_EQ(data->selected, 13);
            // Back to the top, so that the click's position follows from the row alone: 2 * 32 + 3
            // below the header falls in row 2, the .png.
            data->scroll = 0;
            AssocTable::UpdateScroll(dialog.AssociationTable());
            PostClick(dialog.AssociationTable(), S(40), data->headerHeight + 2 * data->rowHeight + 3);
        });
        script.Then([&] {
            AssocTableData* data = AssocTableDataOf(dialog.AssociationTable());
            EXPECT_EQ(data->selected, 2);
            // The prefix may or may not have an app for .png, so the expected text is built from
            // what the row holds.
            EXPECT_EQ(TextOf(dialog.AssociationTable()), L".png\t" + (data->rows[2].defaultApp.empty()
                                                                          ? std::wstring(L"(none)")
                                                                          : data->rows[2].defaultApp));
            // Up at the first row and Down at the last do nothing.
            data->selected = 0;
            // Sent, not posted, so the selection can be checked on the next line. The rows are
            // selected by writing to the data, which spares 32 key presses.
            SendMessageW(dialog.AssociationTable(), WM_KEYDOWN, VK_UP, 0);
            EXPECT_EQ(data->selected, 0);
            data->selected = 32;
            SendMessageW(dialog.AssociationTable(), WM_KEYDOWN, VK_DOWN, 0);
            EXPECT_EQ(data->selected, 32);
            // The wheel: a notch is two rows, half a notch nothing.
            data->scroll = 0;
            // The wheel's distance is the signed high word, and 120 is one notch; a negative value
            // scrolls down. At 96 DPI two rows make 64 pixels.
            SendMessageW(dialog.AssociationTable(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
            EXPECT_EQ(data->scroll, 2 * data->rowHeight);
            SendMessageW(dialog.AssociationTable(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), 0);
            EXPECT_EQ(data->scroll, 2 * data->rowHeight);
            SendMessageW(dialog.AssociationTable(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
            EXPECT_EQ(data->scroll, 0);
            // Already at the top, so another notch up must leave 0 and not go negative.
            SendMessageW(dialog.AssociationTable(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
            EXPECT_EQ(data->scroll, 0);
            PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
        });
    });
}

TEST_F(AssocTableTest, TheNamesRefreshOnlyWhileTheWindowIsInFront)
{
    // Created outside the run, so that it is still there when the dialog closes.
    OtherWindow other;
    Inside([&](UiScript& script, SettingsDialog& dialog) {
        // Copied into each step: this function returns before they run.
        auto name = [&dialog] { return AssocTableDataOf(dialog.AssociationTable())->rows[13].defaultApp; };
        script
            .Then([&, name] {
                EXPECT_EQ(name(), L"");
                // The other window comes to the front before the mapping is written. In the
                // reverse order a refresh could read the new app while the dialog was still in
                // front.
                SetForegroundWindow(other.Handle());
                MapExtensionInLocalMachine(L".qoi", kProgId, LorvaExePath());
            })
            .WaitFor([&] { return GetForegroundWindow() == other.Handle(); }, "the other window in front")
            .Then([&, name] {
                // Two refresh periods with another window in front: nothing is read.
                PumpFor(2 * kAssocRefreshMs + 300);
                EXPECT_EQ(name(), L"") << "refreshed while another window was in front";
                // Once the dialog is in front again, the app's name has to appear within two
                // periods and a margin. Removing the mapping must then empty it in the same way.
                SetForegroundWindow(dialog.hwnd);
            })
            .WaitFor([name] { return name() == kAppName; }, "the app name after coming back", 2 * kAssocRefreshMs + 500)
            .Then([&] { UnmapExtensionInLocalMachine(L".qoi", kProgId); })
            .WaitFor([name] { return name().empty(); }, "the name gone with the mapping", 2 * kAssocRefreshMs + 500)
            .Then([&] {
                SetFocus(dialog.AssociationTable());
                // The keys are sent, so all 13 are handled before the text is read. They start at
                // row 0, which no earlier step has changed.
                for (int i = 0; i < 13; ++i)
                    SendMessageW(dialog.AssociationTable(), WM_KEYDOWN, VK_DOWN, 0);
                EXPECT_EQ(TextOf(dialog.AssociationTable()), L".qoi\t(none)");
                PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
            });
    });
}

TEST_F(AssocTableTest, TwoQuickChangeCommandsMakeOneRequestWhileTheFirstRuns)
{
    std::vector<std::wstring> asked;
    bool disabledDuring = false, busyDuring = false;
    // The requester is written before the dialog exists, so it reaches the dialog through this
    // pointer, which the steps set before anything runs.
    SettingsDialog* running = nullptr;
    auto requester = [&](HWND owner, const std::wstring& extension) {
        asked.push_back(extension);
        // Busy flag and disabled controls are sampled inside the request, the one moment when they
        // should be set. Later steps check that both were undone.
        busyDuring = running->Busy();
        disabledDuring = !IsWindowEnabled(running->AssociationTable()) &&
                         !IsWindowEnabled(SettingsControl(*running, kChangeDefaultAppId));
        EXPECT_EQ(owner, running->hwnd);
        // The second Enter is handled during this pumping, while the first request is still open.
        // It must be dropped, not asked later.
        PumpFor(400);  // the system's UI would run its own loop meanwhile
        return DefaultAppRequestResult{S_OK, kDefaultAppMethodLauncher, false};
    };
    Inside(
        [&](UiScript& script, SettingsDialog& dialog) {
            running = &dialog;
            // Down moves from .jpg to .jpeg, so the recorded extension proves that the request
            // follows the selection and not a fixed row.
            script.Then([&] { SetFocus(dialog.AssociationTable()); })
                .Type(VK_DOWN)
                .Then([&] {
                    // Enter twice in quick succession on the table.
                    PostKeyDown(dialog.AssociationTable(), VK_RETURN);
                    PostKeyUp(dialog.AssociationTable(), VK_RETURN);
                    PostKeyDown(dialog.AssociationTable(), VK_RETURN);
                    PostKeyUp(dialog.AssociationTable(), VK_RETURN);
                })
                .WaitFor([&] { return !asked.empty() && !dialog.Busy(); }, "the request done")
                .Then([&] { PumpFor(200); })
                .Then([&] {
                    EXPECT_TRUE(IsWindowEnabled(dialog.AssociationTable()));
                    EXPECT_TRUE(IsWindowEnabled(SettingsControl(dialog, kChangeDefaultAppId)));
                    EXPECT_EQ(GetFocus(), dialog.AssociationTable()) << "the focus is back on the table";
                    EXPECT_EQ(ThreadWindow(L"#32770"), nullptr) << "the launcher's success shows no box";
                    // The button and a double click on a row send the same command.
                    ClickCentre(SettingsControl(dialog, kChangeDefaultAppId));
                })
                .WaitFor([&] { return asked.size() == 2 && !dialog.Busy(); }, "the button's request")
                .Then([&] {
                    const AssocTableData* data = AssocTableDataOf(dialog.AssociationTable());
                    // The position is worked out in the table's own coordinates, so the scroll is
                    // taken off: row 2 starts at header + 2 rows - scroll. The double click must
                    // also select .png before it asks.
                    PostMessageW(dialog.AssociationTable(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                                 MAKELPARAM(40, data->headerHeight + 2 * data->rowHeight + 2 - data->scroll));
                })
                .WaitFor([&] { return asked.size() == 3 && !dialog.Busy(); }, "the double click's request")
                .Then([&] {
                    // A click on the header is no row: no command.
                    PostMessageW(dialog.AssociationTable(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 3));
                })
                .Then([&] { PumpFor(200); })
                .Then([&] { PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0); });
        },
        requester);
    // One .jpeg from the first Enter, one from the button, and .png from the double click. The
    // second Enter and the double click on the header add nothing.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L".jpeg", L".jpeg", L".png"}));
    EXPECT_TRUE(busyDuring);
    EXPECT_TRUE(disabledDuring);
}

TEST_F(AssocTableTest, TheRequestsOutcomeDecidesTheMessageBox)
{
    struct Case {
        const char* what;
        DefaultAppRequestResult result;
        bool box;
        std::wstring text, caption;
    };
    // Names .jpg because a newly opened page has row 0 selected, and each case opens its own.
    const std::wstring hint =
        L"In Windows settings, find .jpg and choose Lorva. Return here to see the updated default app.";
    // The method matters as well as the result: success by way of the settings page or the control
    // panel leaves the user to find the entry, so a hint follows, while the launcher and the
    // open-with dialog end silently. Failures show the HRESULT in hex; ERROR_ACCESS_DENIED is 5,
    // hence 0x80070005.
    const Case cases[] = {
        {"failure", {E_FAIL, kDefaultAppMethodNone, false}, true,
         L"Unable to open default-app selection for .jpg.\nError: 0x80004005", L"Lorva"},
        {"registration refused", {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), kDefaultAppMethodNone, false}, true,
         L"Unable to open default-app selection for .jpg.\nError: 0x80070005", L"Lorva"},
        {"settings page", {S_OK, kDefaultAppMethodSettings, false}, true, hint, L"Default app"},
        {"control panel", {S_OK, kDefaultAppMethodControlPanel, false}, true, hint, L"Default app"},
        {"launcher", {S_OK, kDefaultAppMethodLauncher, false}, false, L"", L""},
        {"open-with dialog", {S_OK, kDefaultAppMethodOpenWith, false}, false, L"", L""},
        {"cancelled", {kDefaultAppCancelled, kDefaultAppMethodLauncher, true}, false, L"", L""},
    };
    for (const Case& c : cases) {
        std::vector<BoxSeen> seen;
        int asked = 0;
        Inside(
            [&](UiScript& script, SettingsDialog& dialog) {
                // Posted, because the command may open a message box that runs until it is closed.
                // The step returns at once, and the next one can deal with the box.
                script.Then([&] { PostCommand(dialog, kChangeDefaultAppId); });
                // With no box to wait for, the other cases pump for 300 ms to give the request
                // time to finish.
                if (c.box)
                    ReadAndCloseBox(script, seen);
                else
                    script.Then([] { PumpFor(300); });
                script.Then([&] {
                    // The page must be usable again after every outcome, failures and cancelling
                    // included.
                    EXPECT_FALSE(dialog.Busy()) << c.what;
                    EXPECT_TRUE(IsWindowEnabled(dialog.AssociationTable())) << c.what;
                    PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
                });
            },
            [&](HWND, const std::wstring&) {
                ++asked;
                return c.result;
            });
        EXPECT_EQ(asked, 1) << c.what;
        if (c.box) {
            // Guards the access to seen[0]: a missing box ends the test here.
            ASSERT_EQ(seen.size(), 1u) << c.what;
            EXPECT_EQ(seen[0].text, c.text) << c.what;
            EXPECT_EQ(seen[0].caption, c.caption) << c.what;
        } else {
            EXPECT_TRUE(seen.empty()) << c.what;
        }
    }
}

TEST_F(AssocTableTest, TheRealRequestUnderWineEndsAtTheControlPanelWithTheHint)
{
    // Wine has no open-with launcher, no "ms-settings:" and no activation manager: the request registers
    // the program under HKEY_CURRENT_USER and starts control.exe (method 4).
    ClearRegistration();
    std::vector<BoxSeen> seen;
    // No requester is passed, so the dialog's own request runs and changes the registry.
    Inside([&](UiScript& script, SettingsDialog& dialog) {
        script.Then([&] { PostCommand(dialog, kChangeDefaultAppId); });
        ReadAndCloseBox(script, seen);
        script.Then([&] { PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0); });
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Default app");
    EXPECT_EQ(seen[0].text,
              L"In Windows settings, find .jpg and choose Lorva. Return here to see the updated default app.");
    // Only the presence of the value is tested. It shows that the request registered the program's
    // class for .jpg before the hint appeared.
    EXPECT_TRUE(ReadValueAt(HKEY_CURRENT_USER, L"Software\\Classes\\.jpg\\OpenWithProgids", L"Lorva.Image"));
    // Takes the registration out again, so that it does not carry over into later tests.
    ClearRegistration();
}
