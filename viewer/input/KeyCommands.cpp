/*
 * Translates keyboard input into viewer commands through fixed tables, keeping no state between
 * calls. Key presses go through MapKeyDown, which settles crop mode first, then named keys, Esc
 * and Control combinations; characters go through MapCharacter. When MapKeyDown answers Escape,
 * ChooseEscapeAction decides what Esc leaves or closes. The span functions expose the same static
 * tables that the lookups read.
 */
#include "viewer/input/KeyCommands.h"

#include <windows.h>

#include <iterator>

namespace lorva {

namespace {

constexpr KeyCommand kNamedKeys[] = {
    {VK_RETURN, cmd::FullScreen},     {VK_F11, cmd::FullScreen}, {VK_PRIOR, cmd::PreviousFrame},
    {VK_NEXT, cmd::NextFrame},        {VK_HOME, cmd::FitToWindow}, {VK_LEFT, cmd::Previous},
    {VK_RIGHT, cmd::Next},            {VK_DELETE, cmd::Delete},  {VK_F2, cmd::Rename},
    {VK_F9, cmd::FramelessMode},      {VK_F12, cmd::Settings},
};

// Virtual-key codes of letters equal their uppercase ASCII codes, so one row serves both cases.
constexpr KeyCommand kControlKeys[] = {
    {'C', cmd::Copy},   {'D', cmd::AutoHideToolbar}, {'O', cmd::Open},  {'R', cmd::Resize},
    {'S', cmd::SaveAs}, {'T', cmd::AlwaysOnTop},     {'V', cmd::Paste}, {'Z', cmd::Undo},
};

// Rows match by exact character, so a letter needs both cases here to work with Shift or Caps
// Lock.
constexpr CharCommand kCharacters[] = {
    {L' ', cmd::Next},         {L'+', cmd::ZoomIn},      {L'=', cmd::ZoomIn},
    {L'-', cmd::ZoomOut},      {L'1', cmd::ActualSize},  {L'F', cmd::FitToWindow},
    {L'f', cmd::FitToWindow},  {L'I', cmd::ImageInformationPanel}, {L'i', cmd::ImageInformationPanel},
    {L'K', cmd::Crop},         {L'k', cmd::Crop},        {L'L', cmd::RotateLeft},
    {L'l', cmd::RotateLeft},   {L'R', cmd::RotateRight}, {L'r', cmd::RotateRight},
};

cmd::CommandId Lookup(std::span<const KeyCommand> table, unsigned virtualKey) {
    for (const KeyCommand& row : table) {
        if (row.virtualKey == virtualKey) {
            return row.command;
        }
    }
    // 0 means no match and callers test it as false, so no row may carry command id 0.
    return 0;
}

}  // namespace

std::span<const KeyCommand> NamedKeyCommands() {
    return kNamedKeys;
}

std::span<const KeyCommand> ControlKeyCommands() {
    return kControlKeys;
}

std::span<const CharCommand> CharacterCommands() {
    return kCharacters;
}

KeyDownMapping MapKeyDown(unsigned virtualKey, bool controlDown, bool cropMode) {
    if (cropMode) {
        if (virtualKey == VK_RETURN) {
            return {KeyDownAction::CommitCrop, 0};
        }
        if (virtualKey == VK_ESCAPE) {
            return {KeyDownAction::CancelCrop, 0};
        }
        return {};
    }
    if (cmd::CommandId id = Lookup(kNamedKeys, virtualKey)) {
        return {KeyDownAction::Command, id};
    }
    if (virtualKey == VK_ESCAPE) {
        return {KeyDownAction::Escape, 0};
    }
    if (controlDown) {
        if (cmd::CommandId id = Lookup(kControlKeys, virtualKey)) {
            return {KeyDownAction::Command, id};
        }
    }
    // Plain R ends here unhandled; its command comes from the character path in MapCharacter.
    return {};
}

cmd::CommandId MapCharacter(wchar_t character, bool animating) {
    // Space is settled before the loop, so its table row is never reached from here.
    if (character == L' ') {
        return animating ? cmd::PlayPause : cmd::Next;
    }
    for (const CharCommand& row : kCharacters) {
        if (row.character == character) {
            return row.command;
        }
    }
    return 0;
}

EscapeAction ChooseEscapeAction(bool fullScreen, bool borderless, bool escExitBorderless, bool escExit) {
    if (fullScreen) {
        return EscapeAction::LeaveFullScreen;
    }
    // With escExitBorderless off, a borderless window falls through to escExit.
    if (borderless && escExitBorderless) {
        return EscapeAction::LeaveBorderless;
    }
    if (escExit) {
        return EscapeAction::Exit;
    }
    return EscapeAction::None;
}

}  // namespace lorva
