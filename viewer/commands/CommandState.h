// Whether a viewer command is enabled and whether it is checked, for menus, keys and the tray alike:
// the menus grey and tick their items by it when a popup opens, and the key path sends a mapped
// command only while it is enabled (a disabled command swallows its key). The dispatch itself does not
// ask; each handler checks what it needs.
//
// Pure, over a snapshot of everything the answer depends on, which the window takes afresh for every
// query (nothing is cached between queries). The window fills the snapshot, including the answers of
// the screen tools and of text recognition, and calls ComputeCommandState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "viewer/commands/CommandIds.h"

namespace lorva {

struct CommandState {
    bool enabled = false;
    bool checked = false;
    bool operator==(const CommandState&) const = default;
};

struct CommandInputs {
    // The current image.
    bool hasImage = false;        // an editable bitmap or a display bitmap
    bool multiFrame = false;
    bool animating = false;
    bool undoAvailable = false;   // the undo stack is not empty

    // The folder list.
    std::size_t count = 0;
    std::size_t index = 0;
    bool archive = false;              // an archive is being browsed
    std::wstring currentPath;          // the file, or the display path of an archive entry
    bool currentPathExists = false;    // the current path names something on disk
    bool containerExists = false;      // an archive is browsed and its file exists

    // The window's flags.
    bool cropMode = false;
    bool fullScreen = false;
    bool borderless = false;
    bool maximized = false;
    bool autoFit = true;
    bool fill = false;
    bool filmstripShown = false;
    bool transparencyGrid = true;
    bool loopFolder = false;
    bool highestQuality = false;
    bool autoSaveRotate = false;
    bool alwaysOnTop = false;
    bool playing = false;
    double zoom = 1.0;

    // Settings.
    int maxZoom = 16;
    bool toolbarAutoHide = false;
    int toolbarDock = 0;

    // The rest of the system.
    bool clipboardHasBitmap = false;  // CF_BITMAP or CF_DIB on offer
    bool infoPanelVisible = false;    // the information panel's window exists and is visible
    bool heifAvailable = false;       // the codec library is bound
    bool annotationService = false;    // the annotation service is wired
    bool annotationSessionActive = false;
    bool selectionInProgress = false;  // a screen capture or a recording region is being selected
    std::optional<CommandState> screenTools;  // the screen tools' own answer for this id, if they gave one
    std::uint32_t ocrProviderMask = 0;        // bit 1 Windows OCR, bit 2 the plug-in
    int ocrProvider = 0;                      // the provider text recognition would use (0 none)
    bool ocrAvailable = false;
};

// The state of `id`. Every id without a rule of its own is enabled and unchecked.
CommandState ComputeCommandState(cmd::CommandId id, const CommandInputs& inputs);

// The ellipsis argument that menus pass to FormatMenuText for `id`: for Delete 1 while a confirmation
// follows (deleteConfirm), else 0; for Convert HEIC 1 unless the current path is a .heic or .heif
// file, else 0; -1 (label unchanged) for every other id.
int MenuEllipsisMode(cmd::CommandId id, const std::wstring& currentPath, bool deleteConfirm);

}  // namespace lorva
