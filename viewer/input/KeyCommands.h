// The viewer's keyboard map. There is no accelerator table: WM_KEYDOWN and WM_CHAR map keys to command
// ids through the tables below, and the viewer sends a mapped command to itself only when its command
// state enables it (a disabled command swallows the key).
//
// WM_KEYDOWN, outside crop mode: the named keys map whatever modifiers are held; Esc is decided by
// ChooseEscapeAction and bypasses the command gate; any other key maps only with Control held. In crop
// mode Enter commits and Esc cancels the crop, and nothing else is handled.
#pragma once

#include "viewer/commands/CommandIds.h"

#include <cstdint>
#include <span>

namespace lorva {

struct KeyCommand {
    std::uint16_t virtualKey;
    cmd::CommandId command;
};

struct CharCommand {
    wchar_t character;
    cmd::CommandId command;
};

// Enter, F11, Page Up/Down, Home, Left, Right, Delete, F2, F9, F12.
std::span<const KeyCommand> NamedKeyCommands();
// Ctrl+C, D, O, R, S, T, V, Z.
std::span<const KeyCommand> ControlKeyCommands();
// Space, +, =, -, 1, F/f, I/i, K/k, L/l, R/r. Space is listed with Next; MapCharacter turns it into
// Play/Pause while the picture animates.
std::span<const CharCommand> CharacterCommands();

enum class KeyDownAction {
    NotHandled,  // leave the key to the default procedure
    Command,     // send `command` through the command gate
    Escape,      // act on Esc directly (ChooseEscapeAction), handled
    CommitCrop,  // crop mode: Enter
    CancelCrop,  // crop mode: Esc
};

struct KeyDownMapping {
    KeyDownAction action = KeyDownAction::NotHandled;
    cmd::CommandId command = 0;  // only for KeyDownAction::Command
};

// What WM_KEYDOWN does with `virtualKey`; `controlDown` is GetKeyState(VK_CONTROL) < 0.
KeyDownMapping MapKeyDown(unsigned virtualKey, bool controlDown, bool cropMode);

// The command WM_CHAR sends for `character`, or 0 when the character is not handled.
cmd::CommandId MapCharacter(wchar_t character, bool animating);

enum class EscapeAction {
    None,             // handled, nothing happens
    LeaveFullScreen,  // the Full screen command's handler
    LeaveBorderless,  // the Frameless mode command's handler
    Exit,             // SendMessageW WM_COMMAND Exit
};

// Esc outside crop mode: full screen first, then borderless when escExitBorderless, then escExit.
EscapeAction ChooseEscapeAction(bool fullScreen, bool borderless, bool escExitBorderless, bool escExit);

}  // namespace lorva
