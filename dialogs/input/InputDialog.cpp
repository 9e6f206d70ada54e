/*
 * Asks for one line of text, plain or as a password, and returns it only when it is not empty.
 * Both public functions go through RunInput, which runs an InputDialog that writes into a local
 * string and swaps that string into the caller's on success. OnOK reads the edit through a stack
 * buffer, and the buffers holding text here are overwritten after use. The edit shares its id with
 * the OK button, so the order in which BuildControls creates them matters.
 */
#include "dialogs/input/InputDialog.h"

#include <algorithm>
#include <cwchar>

#include "dialogs/controls/ModernButton.h"
#include "dialogs/controls/ModernEdit.h"
#include "dialogs/kit/OwnerScaledDialog.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {

namespace {

// Overwrites a buffer of wide characters with zeros in a way the compiler keeps.
void Wipe(wchar_t* text, size_t count)
{
    // The count is in characters while SecureZeroMemory takes bytes; passing the count alone would
    // leave the second half of the text.
    SecureZeroMemory(text, count * sizeof(wchar_t));
}

class InputDialog : public OwnerScaledDialog {
public:
    InputDialog(HWND owner, const std::wstring& prompt, const std::wstring& initial, std::wstring* out, bool password)
        : OwnerScaledDialog(owner), prompt_(prompt), out_(out), password_(password)
    {
        // At most 259 characters are copied, so the terminator lands at index 259 at the latest,
        // the last element of initial_.
        const size_t length = std::min(initial.size(), kMaxInputLength);
        std::wmemcpy(initial_, initial.c_str(), length);
        initial_[length] = L'\0';
        if (password_)
            SetClientSize(S(400), S(148));
        else
            SetClientSize(S(390), S(144));
        scaleChildren = false;
    }

    // The array lies inside the dialog object and would otherwise leave its text in the freed
    // stack memory.
    ~InputDialog() override { Wipe(initial_, kMaxInputLength + 1); }

    void BuildControls(HWND window) override
    {
        const int w = ClientWidth(), h = ClientHeight(), x = S(20);
        CreateStaticLabel(window, prompt_.c_str(), x, S(18), w - 2 * x, S(22));
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (password_ ? ES_PASSWORD : 0);
        // Created before OK, so that looking up id 1 in the dialog finds the edit.
        HWND edit = CreateWindowExW(0, L"Edit", initial_, style, x, S(46), w - 2 * x, S(30), window,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
        SubclassModernEdit(edit, palette_.windowBack);
        CreateModernButton(window, IDOK, GetLocalizedString(10).c_str(), w - 2 * S(88) - S(8) - x, h - S(48), S(88),
                           S(30), true, palette_.windowBack);
        CreateModernButton(window, IDCANCEL, GetLocalizedString(11).c_str(), w - S(88) - x, h - S(48), S(88), S(30),
                           false, palette_.windowBack);
    }

    bool OnOK(HWND window, int) override
    {
        // The buffer has room for the longer password limit, and `limit` decides how much of it is
        // used. GetDlgItemTextW counts the terminator, hence limit + 1: 260 for plain text, 512
        // for a password.
        const size_t limit = password_ ? kMaxPasswordLength : kMaxInputLength;
        wchar_t text[kMaxPasswordLength + 1] = {};
        const int length = GetDlgItemTextW(window, IDOK, text, static_cast<int>(limit + 1));
        bool accepted = false;
        if (length > 0) {
            // assign can throw when memory runs out. Catching it here lets the wipe below run in
            // that case too, and the entry then counts as not accepted.
            try {
                out_->assign(text, static_cast<size_t>(length));
                accepted = true;
            } catch (const std::exception&) {
            }
        }
        Wipe(text, kMaxPasswordLength + 1);
        return accepted;
    }

private:
    std::wstring prompt_;
    std::wstring* out_;
    bool password_;
    wchar_t initial_[kMaxInputLength + 1] = {};
};

bool RunInput(HWND owner, const std::wstring& title, const std::wstring& prompt, const std::wstring& initial,
              std::wstring& out, bool password)
{
    // The dialog writes into a copy, so that a cancelled run leaves *out untouched.
    std::wstring entered;
    InputDialog dialog(owner, prompt, initial, &entered, password);
    const bool confirmed = dialog.RunModal(owner, title.c_str()) && !entered.empty();
    // Swapping moves the text without making another copy. `entered` then holds the caller's
    // former text, and that is what the wipe below overwrites.
    if (confirmed)
        out.swap(entered);
    if (!entered.empty())
        Wipe(entered.data(), entered.size());
    return confirmed;
}

} // namespace

bool ShowInputDialog(HWND owner, const std::wstring& title, const std::wstring& prompt, const std::wstring& initial,
                     std::wstring& text)
{
    return RunInput(owner, title, prompt, initial, text, false);
}

bool ShowPasswordDialog(HWND owner, const std::wstring& title, const std::wstring& prompt, std::wstring& password)
{
    // clear() only resets the length and leaves the characters in the buffer, so they are
    // overwritten first. After a cancelled prompt the password is therefore empty, not the old
    // one.
    if (!password.empty())
        Wipe(password.data(), password.size());
    password.clear();
    return RunInput(owner, title, prompt, std::wstring(), password, true);
}

} // namespace lorva
