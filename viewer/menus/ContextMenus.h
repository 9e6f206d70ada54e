// The viewer's context menus: the picture's menu and the empty window's, the filmstrip's menu (its
// edge and thumbnail size) and the toolbar's menu (auto-hide, dock, customise), with the rule that
// picks one for a right click or the menu key and what the filmstrip's choices change.
#pragma once

#include <windows.h>

#include <cstdint>

#include "viewer/menus/MainMenu.h"

namespace lorva {

struct Settings;

enum class ContextMenuKind {
    kNone,       // the message is handled and no menu shows
    kFilmstrip,
    kImage,      // the picture's menu, or the empty window's without a picture
};

struct ContextMenuInputs {
    bool keyboard = false;      // Shift+F10 or the menu key (lParam -1)
    POINT client = {0, 0};      // the point in client coordinates
    bool cropMode = false;
    bool hasImage = false;
    bool multiFrame = false;
    RECT animationBar = {0, 0, 0, 0};  // the frame-control bar drawn over multi-frame pictures
    bool filmstripShown = false;
    bool listEmpty = true;
    RECT filmstripBand = {0, 0, 0, 0};
};

ContextMenuKind ChooseContextMenu(const ContextMenuInputs& inputs);

// Where the keyboard's menu opens: the centre of the view rectangle (client coordinates).
POINT KeyboardMenuPoint(const RECT& view);

// The picture's menu (the frame commands first for a multi-frame picture), or the empty window's
// when there is no picture. Owned by the caller.
HMENU BuildImageContextMenu(const MenuHost& host, bool hasImage, bool multiFrame, bool animating,
                            std::uint32_t ocrProviderMask);

// The filmstrip's menu with local ids 1..6, radio-checked by filmstripPos and thumbSize.
HMENU BuildFilmstripMenu(int filmstripPos, int thumbSize);
enum FilmstripMenuItem : UINT {
    kFilmstripTop = 1,
    kFilmstripBottom = 2,
    kThumbSmall = 3,
    kThumbMedium = 4,
    kThumbLarge = 5,
    kFilmstripHide = 6,
};

// What a filmstrip choice did to the settings (they are changed but not saved).
enum class FilmstripChoice {
    kNothing,        // 0 or an unknown id
    kEdgeChanged,    // filmstripPos
    kSizeChanged,    // thumbSize
    kHide,           // the filmstrip command, and nothing else
};
FilmstripChoice ApplyFilmstripChoice(UINT choice, Settings& settings);

// The toolbar's menu: auto-hide (checked by the setting), Top and Bottom (radio by toolbarDock) and
// Customize Toolbar.
HMENU BuildToolbarMenu(bool autoHide, int toolbarDock);

}  // namespace lorva
