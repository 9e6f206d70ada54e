/*
 * Checks how key presses and typed characters turn into viewer commands. MapKeyDown takes a
 * virtual key, the Ctrl state and the crop state and returns an action, with a command id when the
 * action is Command. Escape comes back as an action of its own, and ChooseEscapeAction settles it
 * from the window state and the settings. Typed characters go through MapCharacter, which returns
 * an id or 0. The expected ids are plain numbers, so renumbering a command fails here, and the
 * size checks fail when a table gains an entry that has no row in these tests.
 */
#include "viewer/input/KeyCommands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using lorva::KeyDownAction;
namespace cmd = lorva::cmd;

// The key is a virtual-key code. For letters and digits that is the ASCII code of the capital
// letter or digit, which is why 'C' can stand here and the messages can print it as a char.
struct KeyRow {
    unsigned key;
    cmd::CommandId command;
};

// Named keys map whatever modifiers are held.
const KeyRow kNamed[] = {
    {VK_RETURN, 40012}, {VK_F11, 40012},   {VK_PRIOR, 40051}, {VK_NEXT, 40052},
    {VK_HOME, 40007},   {VK_LEFT, 40004},  {VK_RIGHT, 40005}, {VK_DELETE, 40014},
    {VK_F2, 40016},     {VK_F9, 40035},    {VK_F12, 40031},
};

// The letters must be capitals: a small 'c' is 0x63, which as a virtual key is a digit of the
// number pad.
const KeyRow kControl[] = {
    {'C', 40019}, {'D', 40046}, {'O', 40001}, {'R', 40025},
    {'S', 40002}, {'T', 40034}, {'V', 40020}, {'Z', 40036},
};

TEST(KeyDown, EveryNamedKeyMapsWithAndWithoutControl) {
    for (const KeyRow& row : kNamed) {
        for (bool control : {false, true}) {
            const lorva::KeyDownMapping m = lorva::MapKeyDown(row.key, control, false);
            EXPECT_EQ(m.action, KeyDownAction::Command) << row.key << " ctrl " << control;
            EXPECT_EQ(m.command, row.command) << row.key << " ctrl " << control;
        }
    }
    // The loop proves that the rows listed here map; the equal size shows that the table holds no
    // further entry.
    ASSERT_EQ(lorva::NamedKeyCommands().size(), std::size(kNamed));
}

// Without Ctrl these keys are left for the character mapping. R with Ctrl is 40025 here, while a
// typed "r" is 40011 in MapCharacter.
TEST(KeyDown, ControlLettersMapOnlyWithControl) {
    for (const KeyRow& row : kControl) {
        const lorva::KeyDownMapping with = lorva::MapKeyDown(row.key, true, false);
        EXPECT_EQ(with.action, KeyDownAction::Command) << char(row.key);
        EXPECT_EQ(with.command, row.command) << char(row.key);
        EXPECT_EQ(lorva::MapKeyDown(row.key, false, false).action, KeyDownAction::NotHandled) << char(row.key);
    }
    ASSERT_EQ(lorva::ControlKeyCommands().size(), std::size(kControl));
}

TEST(KeyDown, OtherKeysAreNotHandled) {
    // F, 1 and the space bar do have commands, but as characters in MapCharacter. Mapping them
    // here as well would give one press two commands.
    const unsigned others[] = {'A', 'X', 'F', '1', VK_UP, VK_DOWN, VK_END, VK_TAB, VK_SPACE, VK_F1, VK_F5,
                               VK_INSERT, VK_BACK, VK_CONTROL, VK_SHIFT};
    for (unsigned key : others) {
        for (bool control : {false, true}) {
            EXPECT_EQ(lorva::MapKeyDown(key, control, false).action, KeyDownAction::NotHandled)
                << key << " ctrl " << control;
        }
    }
}

// Ctrl makes no difference, and no command is attached: what Escape does depends on window state
// that MapKeyDown is not given.
TEST(KeyDown, EscapeIsDecidedApartFromTheGate) {
    EXPECT_EQ(lorva::MapKeyDown(VK_ESCAPE, false, false).action, KeyDownAction::Escape);
    EXPECT_EQ(lorva::MapKeyDown(VK_ESCAPE, true, false).action, KeyDownAction::Escape);
}

// The third argument is the crop state, and it goes before both tables, so no other command can
// run while a crop is open.
TEST(KeyDown, CropModeHandlesOnlyEnterAndEscape) {
    EXPECT_EQ(lorva::MapKeyDown(VK_RETURN, false, true).action, KeyDownAction::CommitCrop);
    EXPECT_EQ(lorva::MapKeyDown(VK_ESCAPE, false, true).action, KeyDownAction::CancelCrop);
    for (const KeyRow& row : kNamed) {
        // Return is in the named table too, but in crop mode it commits the crop, as checked
        // above.
        if (row.key == VK_RETURN) continue;
        EXPECT_EQ(lorva::MapKeyDown(row.key, false, true).action, KeyDownAction::NotHandled) << row.key;
    }
    for (const KeyRow& row : kControl) {
        EXPECT_EQ(lorva::MapKeyDown(row.key, true, true).action, KeyDownAction::NotHandled) << char(row.key);
    }
}

TEST(Escape, FullScreenThenBorderlessThenExit) {
    using lorva::EscapeAction;
    struct Case {
        bool fullScreen, borderless, escExitBorderless, escExit;
        EscapeAction expected;
    };
    // Full screen is left whatever the settings say. Borderless is left only if its setting is on;
    // otherwise the exit setting decides. With no borderless window, escExitBorderless has no
    // effect.
    const Case cases[] = {
        {true, true, true, true, EscapeAction::LeaveFullScreen},
        {true, false, false, false, EscapeAction::LeaveFullScreen},
        {false, true, true, true, EscapeAction::LeaveBorderless},
        {false, true, false, true, EscapeAction::Exit},     // borderless but not asked to leave it
        {false, true, false, false, EscapeAction::None},
        {false, false, true, true, EscapeAction::Exit},
        {false, false, true, false, EscapeAction::None},
        {false, false, false, false, EscapeAction::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::ChooseEscapeAction(c.fullScreen, c.borderless, c.escExitBorderless, c.escExit), c.expected)
            << c.fullScreen << c.borderless << c.escExitBorderless << c.escExit;
    }
}

TEST(Characters, EveryListedCharacterMaps) {
    struct Row {
        wchar_t ch;
        cmd::CommandId still;
        cmd::CommandId animating;
    };
    // Only the blank depends on the animation state: 40005, the same as the right arrow key, for a
    // still and 40050 while animating. Small and capital letters are separate entries, so a new
    // letter needs both.
    const Row rows[] = {
        {L' ', 40005, 40050}, {L'+', 40008, 40008}, {L'=', 40008, 40008}, {L'-', 40009, 40009},
        {L'1', 40006, 40006}, {L'F', 40007, 40007}, {L'f', 40007, 40007}, {L'I', 40039, 40039},
        {L'i', 40039, 40039}, {L'K', 40027, 40027}, {L'k', 40027, 40027}, {L'L', 40010, 40010},
        {L'l', 40010, 40010}, {L'R', 40011, 40011}, {L'r', 40011, 40011},
    };
    std::set<wchar_t> listed;
    for (const Row& r : rows) {
        EXPECT_EQ(lorva::MapCharacter(r.ch, false), r.still) << char(r.ch);
        EXPECT_EQ(lorva::MapCharacter(r.ch, true), r.animating) << char(r.ch);
        // Collected so that the sweep below can skip the characters that do map.
        listed.insert(r.ch);
    }
    ASSERT_EQ(lorva::CharacterCommands().size(), std::size(rows));
    // Nothing else maps, in the printable ASCII range and a few others.
    for (wchar_t c = 1; c < 0x80; ++c) {
        if (listed.count(c) == 0) {
            // 0 means no command, so it can never serve as an id.
            EXPECT_EQ(lorva::MapCharacter(c, false), 0) << int(c);
        }
    }
    EXPECT_EQ(lorva::MapCharacter(L'\u00BD', false), 0);
    EXPECT_EQ(lorva::MapCharacter(L'\uFF0B', false), 0);  // full-width plus
}

TEST(CommandIds, RangesMatchTheirCounts) {
    EXPECT_EQ(cmd::Open, 40001);
    EXPECT_EQ(cmd::RecordingSettings, 40075);
    // Both ends belong to the range, hence the + 1: 40001 to 40075 are 75 ids.
    EXPECT_EQ(cmd::LastViewerCommand - cmd::FirstViewerCommand + 1, 75);
    EXPECT_EQ(cmd::RecentFileCount, 20u);
    EXPECT_EQ(cmd::LanguageCount, 15u);
    EXPECT_EQ(cmd::ClearRecent, 40099);
}

}  // namespace
