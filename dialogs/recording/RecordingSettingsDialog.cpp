/*
 * Edits four recording numbers in a modal dialog. They travel from Settings into values_, from
 * there into the edit fields, back through ParseRecordingValue in OnOK, and into Settings once
 * DoModal has returned true. values_ is indexed by control id minus kRecordFpsEdit, so the four
 * ids must be consecutive, in the order frame rate, GIF frame rate, bitrate, duration.
 */
#include "dialogs/recording/RecordingSettingsDialog.h"

#include <climits>

#include "dialogs/kit/DialogWindow.h"
#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {
namespace {

constexpr int kClientWidth = 560;
constexpr int kClientHeight = 432;
// The text read from a field: at most 15 characters.
constexpr int kReadLimit = 16;
// The longest valid value, 86400, has 5 digits, and 8 typed characters fit the read buffer uncut.
constexpr int kEditLimit = 8;

// min and max are inclusive, label and unit are string ids, and x, y is the label's corner. The
// bitrate row at 24, 174 puts its edit at 24, 201 and its unit at 148, 205.
struct FieldRow {
    int id;
    int min;
    int max;
    size_t label;
    size_t unit;
    int x;
    int y;
};

// In creation order.
constexpr FieldRow kRows[] = {
    {kRecordFpsEdit, 1, 60, 420, 424, 24, 100},
    {kRecordBitrateEdit, 500, 50000, 421, 426, 24, 174},
    {kRecordGifFpsEdit, 1, 50, 420, 425, 300, 100},
    {kRecordDurationEdit, 0, 86400, 422, 423, 24, 260},
};

// An unknown id gets the first row, so the reference is valid in either case.
const FieldRow& Row(int id)
{
    for (const FieldRow& row : kRows) {
        if (row.id == id) {
            return row;
        }
    }
    return kRows[0];
}

HMENU ControlId(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// Text 0 makes an empty label, used for the message line that OnOK fills; a negative id leaves the
// control without one.
void Label(HWND window, size_t text, int x, int y, int width, int height, int id = -1)
{
    CreateWindowExW(0, L"Static", text == 0 ? L"" : GetLocalizedString(text).c_str(), WS_CHILD | WS_VISIBLE, x, y,
                    width, height, window, id < 0 ? nullptr : ControlId(id), nullptr, nullptr);
}

class RecordingSettingsDialog : public DialogWindow {
public:
    explicit RecordingSettingsDialog(const Settings& settings)
    {
        values_[0] = settings.recordFps;
        values_[1] = settings.recordGifFps;
        values_[2] = settings.recordBitrateKbps;
        values_[3] = settings.recordDurationSeconds;
    }

    int Value(int id) const { return values_[id - kRecordFpsEdit]; }

    void BuildControls(HWND window) override
    {
        Label(window, 417, 24, 20, 512, 24);
        Label(window, 418, 24, 66, 240, 24);
        Label(window, 419, 300, 66, 236, 24);
        // Creation order is also the Tab order, so Tab goes from the frame rate to the bitrate
        // before the GIF frame rate.
        for (const FieldRow& row : kRows) {
            Label(window, row.label, row.x, row.y, 236, 22);
            const std::wstring value = std::to_wstring(Value(row.id));
            HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", value.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                        row.x, row.y + 27, 112, 28, window, ControlId(row.id), nullptr, nullptr);
            SendMessageW(edit, EM_LIMITTEXT, kEditLimit, 0);
            Label(window, row.unit, row.x + 124, row.y + 31, 112, 22);
        }
        Label(window, 427, 300, 179, 236, 52);
        Label(window, 428, 300, 287, 236, 42);
        Label(window, 0, 24, 342, 512, 38, kRecordingMessageId);
        CreateWindowExW(0, L"Button", GetLocalizedString(10).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                        404, 392, 70, 26, window, ControlId(IDOK), nullptr, nullptr);
        CreateWindowExW(0, L"Button", GetLocalizedString(11).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 482, 392, 70,
                        26, window, ControlId(IDCANCEL), nullptr, nullptr);
    }

    // All or nothing: values_ changes after all four fields have passed. Fields are checked in id
    // order, so with both GIF frame rate and bitrate wrong, the GIF field gets the focus.
    bool OnOK(HWND window, int) override
    {
        int checked[4] = {};
        for (int id = kRecordFpsEdit; id <= kRecordDurationEdit; ++id) {
            wchar_t text[kReadLimit] = {};
            GetDlgItemTextW(window, id, text, kReadLimit);
            const FieldRow& row = Row(id);
            if (!ParseRecordingValue(text, row.min, row.max, &checked[id - kRecordFpsEdit])) {
                SetDlgItemTextW(window, kRecordingMessageId, GetLocalizedString(429).c_str());
                HWND edit = GetDlgItem(window, id);
                SetFocus(edit);
                // Selects the whole text, so that typing replaces the wrong value.
                SendMessageW(edit, EM_SETSEL, 0, -1);
                return false;
            }
        }
        for (int i = 0; i < 4; ++i) {
            values_[i] = checked[i];
        }
        return true;
    }

private:
    int values_[4] = {};
};

}  // namespace

// Accepts plain digits without sign or spaces; for 1 to 60, "0060" gives 60 while "61" and an
// empty text fail. *value is written on success alone.
bool ParseRecordingValue(std::wstring_view text, int min, int max, int* value)
{
    if (text.empty()) {
        return false;
    }
    unsigned long long number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            return false;
        }
        number = number * 10 + static_cast<unsigned>(c - L'0');
        // Tested after each digit, so number is at most 4294967295 before the next one, and ten
        // times that plus 9 still fits 64 bits.
        if (number > UINT_MAX) {
            return false;  // does not convert as an unsigned number
        }
    }
    // The bounds must not be negative: the cast would turn a negative min into a huge number and
    // reject every text.
    if (number < static_cast<unsigned long long>(min) || number > static_cast<unsigned long long>(max)) {
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

bool ShowRecordingSettingsDialog(HWND owner, Settings& settings)
{
    RecordingSettingsDialog dialog(settings);
    const std::wstring title = GetLocalizedString(416);
    // After a cancel or a failed creation settings keeps its old values. On success the fields are
    // changed in memory; nothing is saved here.
    if (!DialogWindow::DoModal(owner, title.c_str(), kClientWidth, kClientHeight, dialog)) {
        return false;
    }
    settings.recordFps = dialog.Value(kRecordFpsEdit);
    settings.recordGifFps = dialog.Value(kRecordGifFpsEdit);
    settings.recordBitrateKbps = dialog.Value(kRecordBitrateEdit);
    settings.recordDurationSeconds = dialog.Value(kRecordDurationEdit);
    return true;
}

}  // namespace lorva
