// Texts are typed into an EDIT control that sits exactly over the text's place on the canvas and
// shows it in its final font, colour and size; Enter commits, Esc discards. When the control cannot
// be made, characters typed on the canvas go straight into the text.
#include "screentools/annotation/CanvasWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace annotation {

namespace {

// One limit for the editor, pasting, direct typing and the commit, so no way of entering text
// exceeds what the others allow.
constexpr size_t kMaxText = AnnotationDocument::kMaxTextLength;
// Characters whose heights cover the common scripts, for the editor's line height.
constexpr wchar_t kLineSample[] = L"Ag\u56FD\u6C49\u3042\uD55C";

// The clipboard's Unicode text up to its first NUL, CR or LF, at most kMaxText characters.
std::wstring ClipboardFirstLine(HWND owner)
{
    // Stays empty when the clipboard cannot be opened or holds no text, and the paste then does
    // nothing. "one\r\ntwo" yields "one".
    std::wstring text;
    if (!OpenClipboard(owner)) {
        return text;
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data != nullptr) {
        const wchar_t* chars = static_cast<const wchar_t*>(GlobalLock(data));
        if (chars != nullptr) {
            // Bounds the scan by the memory block, so text without a closing NUL is not read past
            // its end.
            const size_t available = GlobalSize(data) / sizeof(wchar_t);
            for (size_t i = 0; i < available && text.size() < kMaxText; ++i) {
                const wchar_t c = chars[i];
                if (c == L'\0' || c == L'\r' || c == L'\n') {
                    break;
                }
                text.push_back(c);
            }
            // Only unlocked, never freed: the clipboard owns the handle.
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

LRESULT CALLBACK CanvasWindow::EditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                                DWORD_PTR data)
{
    CanvasWindow* canvas = reinterpret_cast<CanvasWindow*>(data);
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // Posted rather than called, because ending the edit destroys this control, which must
            // not happen inside its own message handling. The 1 stands for discard.
            PostMessageW(canvas->hwnd, kMsgEndTextEdit, wParam == VK_ESCAPE ? 1 : 0, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // The key press has its own character message even though WM_KEYDOWN was swallowed;
        // without this a multiline control would take Enter as a line break.
        if (wParam == L'\r' || wParam == L'\n' || wParam == 0x1B) {
            return 0;
        }
        break;
    // Replaces the control's own paste, which would bring in line breaks. TRUE lets the user undo
    // it.
    case WM_PASTE: {
        const std::wstring text = ClipboardFirstLine(window);
        if (!text.empty()) {
            SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        }
        return 0;
    }
    case WM_NCDESTROY:
        // The subclass must be removed before the window is gone; the message still goes on to the
        // default handling below.
        RemoveWindowSubclass(window, EditSubclassProc, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Edits a copy, so the document stays unchanged until the commit. An index from 0 up names the
// shape to replace; a negative one means a new text.
void CanvasWindow::OpenTextEditor(const AnnotationShape& shape, int64_t index)
{
    inProgress_ = shape;
    editedIndex_ = index;
    selectedShape_ = -1;
    textEditing_ = true;
    LoadShapeSettings(shape);
    const POINT origin = ImageToClient(POINT{shape.box.x1, shape.box.y1}, Mapping());
    // Ends at the client's right edge but never below 50 pixels: at 96 dpi in a client 1000 wide,
    // a text at 800 gets 200 and one at 970 gets 50.
    const int32_t width = std::max<int32_t>(50, std::min<int32_t>(ScaleDip(360, dpi_), clientWidth_ - origin.x));
    edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", shape.text.c_str(),
                            WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, origin.x, origin.y, width,
                            ScaleDip(30, dpi_), hwnd, nullptr, Vesk::GetCodeModuleHandle(), nullptr);
    // The height given at creation is provisional; the layout replaces it. The subclass holds a
    // plain pointer to this canvas, so the control must not outlive it.
    if (edit_ != nullptr) {
        LayoutTextEditor();
        SendMessageW(edit_, EM_LIMITTEXT, kMaxText, 0);
        SetWindowSubclass(edit_, EditSubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
        SetFocus(edit_);
    }
    // Without the control the canvas takes the typing itself (OnTypedCharacter).
    LayoutCanvasControls();
    UpdateCanvasControls();
    InvalidateSelectionArea();
}

// Sizes the control for its font, then moves it so that the glyphs, not the frame, sit on the
// text's origin. Does nothing without a control.
void CanvasWindow::LayoutTextEditor()
{
    if (edit_ == nullptr) {
        return;
    }
    // Scales the text by the shown height: size 40 in a picture 2000 high at scale 0.5 gives 40 ×
    // 1000 / 2000 = 20. Both minimums keep the height from reaching 0, which would make
    // CreateFontW pick a default.
    const int64_t shownHeight = std::max<int64_t>(1, static_cast<int64_t>(std::floor(imageHeight_ * scale_)));
    const int32_t height = static_cast<int32_t>(
        std::max<int64_t>(1, static_cast<int64_t>(inProgress_.textSize) * shownHeight / std::max(1, imageHeight_)));
    // A negative height asks for the character height, without the internal leading.
    lorva::FontHolder font(CreateFontW(-height, 0, 0, 0, static_cast<int>(inProgress_.fontWeight),
                                      inProgress_.italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                                      inProgress_.fontFace.c_str()));
    // The control gets the new font before the old one is freed, so it never holds a deleted font.
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    editFont_ = std::move(font);  // the previous edit font goes here

    int32_t lineHeight = 0;
    {
        lorva::WindowDc dc(edit_);
        lorva::SelectedObject selected(dc.Get(), editFont_.Get());
        SIZE sample = {0, 0};
        GetTextExtentPoint32W(dc.Get(), kLineSample, static_cast<int>(wcslen(kLineSample)), &sample);
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc.Get(), &metrics);
        lineHeight = std::max<int32_t>(sample.cy, metrics.tmHeight + metrics.tmExternalLeading);
    }
    RECT window;
    RECT client;
    GetWindowRect(edit_, &window);
    GetClientRect(edit_, &client);
    // Frame height, taken from the control itself. With a line of 40, an inset of 4 and a frame of
    // 4, the control becomes 52 high at 96 dpi.
    const int32_t border = (window.bottom - window.top) - (client.bottom - client.top);
    const int32_t inset = ScaleDip(4, dpi_);
    const int32_t controlHeight = std::max(ScaleDip(30, dpi_), lineHeight + 2 * inset + border);
    const POINT origin = ImageToClient(POINT{inProgress_.box.x1, inProgress_.box.y1}, Mapping());
    const int32_t width = std::max<int32_t>(50, std::min<int32_t>(ScaleDip(360, dpi_), clientWidth_ - origin.x));
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    // Resizing resets the formatting rectangle, so the size must be final before EM_SETRECTNP.
    // That message works only on multiline controls, hence ES_MULTILINE for a single line.
    SetWindowPos(edit_, nullptr, origin.x, origin.y, width, controlHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(edit_, &client);
    RECT format = client;
    InflateRect(&format, -inset, -inset);
    SendMessageW(edit_, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&format));
    // The first character's top-left corner goes exactly onto the text's origin; without one (an
    // empty text), the corner of the formatting rectangle the control took.
    SendMessageW(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    POINT first = {format.left, format.top};
    const LRESULT position = SendMessageW(edit_, EM_POSFROMCHAR, 0, 0);
    if (position != -1) {
        // The casts to short keep negative coordinates, which a scrolled text can have; LOWORD
        // alone would make them large positive numbers.
        first = POINT{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    }
    MapWindowPoints(edit_, hwnd, &first, 1);
    GetWindowRect(edit_, &window);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&window), 2);
    // Moves by the remaining error: window left 100, first character at 107 and origin 100 put the
    // window at 93.
    SetWindowPos(edit_, nullptr, window.left + origin.x - first.x, window.top + origin.y - first.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Can be called with no editor open. The handle is cleared first, because DestroyWindow sends
// messages and their handlers must not find a dying control. The font goes after the control that
// uses it.
void CanvasWindow::DestroyTextEditor()
{
    if (edit_ != nullptr) {
        HWND edit = edit_;
        edit_ = nullptr;
        DestroyWindow(edit);
    }
    editFont_.Reset();
}

// Returns true when there was nothing to commit; false means an exception lost the text, which
// CloseSession turns into a failure.
bool CanvasWindow::CommitTextEdit()
{
    try {
        if (edit_ != nullptr) {
            // One more than the limit, as GetWindowTextW counts the closing NUL in the buffer
            // size; the resize then cuts the text to its real length.
            std::wstring text(kMaxText + 1, L'\0');
            const int length = GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()));
            text.resize(static_cast<size_t>(std::clamp<int>(length, 0, static_cast<int>(kMaxText))));
            inProgress_.text = std::move(text);
            DestroyTextEditor();
        }
        // An empty text adds nothing and leaves an edited shape as it was. An index past the end
        // of the document is dropped.
        if (textEditing_ && !inProgress_.text.empty()) {
            if (editedIndex_ >= 0 && static_cast<size_t>(editedIndex_) < document_.Shapes().size()) {
                document_.ReplaceShape(static_cast<size_t>(editedIndex_), inProgress_);
            } else if (editedIndex_ < 0) {
                document_.AddShape(inProgress_);
            }
        }
        const bool wasEditing = textEditing_;
        textEditing_ = false;
        editedIndex_ = -1;
        if (wasEditing) {
            UpdateCanvasControls();
            InvalidateSelectionArea();
        }
        return true;
    } catch (...) {
        DestroyTextEditor();
        textEditing_ = false;
        editedIndex_ = -1;
        return false;
    }
}

void CanvasWindow::OnEndTextEdit(bool discard)
{
    // The request arrives as a posted message, so the session may have ended in between.
    if (!SessionRunning()) {
        return;
    }
    if (discard) {
        // Dropping the editor is enough, since the shape in the document was never changed.
        DestroyTextEditor();
        textEditing_ = false;
        editedIndex_ = -1;
        UpdateCanvasControls();
    } else {
        // The result can be ignored here: a failed commit has already removed the editor and reset
        // the editing state.
        CommitTextEdit();
    }
    SetFocusToCanvas();
    InvalidateRect(hwnd, nullptr, FALSE);
}

void CanvasWindow::OnTypedCharacter(wchar_t character)
{
    if (!SessionRunning() || !textEditing_ || edit_ != nullptr) {
        return;
    }
    if (character == L'\b') {
        if (!inProgress_.text.empty()) {
            inProgress_.text.pop_back();
        }
    } else if (character >= 0x20 && inProgress_.text.size() < kMaxText) {
        // The text grows directly in inProgress_, where CommitTextEdit finds it when there is no
        // control to read. Other control characters, and typing beyond the limit, return without a
        // repaint.
        inProgress_.text.push_back(character);
    } else {
        return;
    }
    InvalidateSelectionArea();
}

}  // namespace annotation
