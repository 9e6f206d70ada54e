// The information text (InfoText.h) read back into the cards the panel shows: sections of label/value
// rows, the texts that copying puts on the clipboard, and the frame rows refreshed in place while an
// animation plays. Pure.
#pragma once

#include <string>
#include <vector>

#include "viewer/playback/AnimationRules.h"

namespace lorva {

struct InfoRow {
    std::wstring label;  // empty for a line without a label
    std::wstring value;
};

struct InfoSection {
    std::wstring title;
    std::vector<InfoRow> rows;
};

// Lines end at "\n" and are trimmed of blanks, tabs, CR and LF; empty ones are skipped. "[title]" (more
// than two characters) opens a section. Any other line is a row split at its first ":" or full-width
// colon that is not followed by "\" or "/" (so "C:\" inside a value stays whole); without one it is a
// value without a label. Rows before the first section line go to a first section titled "File
// Information"; once a section line was seen, a row labelled "Path" (in the current language, in
// English or in Chinese) still goes to that first section. Sections without rows are dropped.
std::vector<InfoSection> BuildInfoSections(const std::wstring& text);

// "label: value", or the value alone.
std::wstring RowCopyText(const InfoRow& row);
// Every section as "[title]" and its rows, one per line ending in "\r\n", a blank line between
// sections; the text itself when there are no sections.
std::wstring FullCopyText(const std::vector<InfoSection>& sections, const std::wstring& text);

// For a status of several frames: the frame count, current frame and (while animating) frame delay rows
// of the first "Animation" or "Multi-frame" section take the status's values. True when a value changed.
bool UpdateFrameRows(std::vector<InfoSection>& sections, const AnimationStatus& status);

}  // namespace lorva
