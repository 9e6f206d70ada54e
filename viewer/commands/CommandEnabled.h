// Whether a command may run now, for the commands the viewer handles so far: the key path sends a
// mapped command only when this allows it (a disabled command swallows its key). The full command
// table, with the enabled and checked state of every id for menus, keys and toolbar alike, replaces
// this rule when it arrives. Pure, over a snapshot that the window takes.
#pragma once

#include <cstddef>

#include "viewer/commands/CommandIds.h"

namespace lorva {

// What the rule reads, taken fresh for every query.
struct CommandContext {
    bool hasImage = false;       // a current image (its bitmap or its display bitmap)
    bool shown = false;          // a picture on display (a display bitmap of positive size)
    bool multiFrame = false;
    bool animating = false;
    bool cropMode = false;
    std::size_t listCount = 0;   // the folder list
    std::size_t current = 0;
    bool loopFolder = false;
    double zoom = 1.0;
    int maxZoom = 16;            // setting
    bool annotationService = false;  // the annotation service is wired
    bool annotationActive = false;   // it reports a running session
    bool capturing = false;          // a screen capture or region selection is in progress
};

// Play/Pause needs an animating picture, the frame steps one of several frames (neither in crop mode);
// Next and Previous a move in the list (looping or not at that end); zoom in and out the picture below
// its zoom limit; actual size, fit and fill a picture; the filmstrip a list of at least one item;
// Annotate Image a still picture outside crop mode while the annotation service is wired and idle and
// no capture runs; every other id is enabled.
bool IsCommandEnabled(cmd::CommandId id, const CommandContext& context);

}  // namespace lorva
