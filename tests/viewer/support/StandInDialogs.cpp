// The stand-in dialogs (see StandInDialogs.h).
#include "viewer/support/StandInDialogs.h"

namespace lorva::test {
namespace {

// An unset answer returns false and leaves out untouched, as a cancelled dialog; a set but empty
// string still counts as an answer.
bool Answer(const std::optional<std::wstring>& answer, std::wstring& out)
{
    if (!answer) {
        return false;
    }
    out = *answer;
    return true;
}

bool StandInDelete(HWND, const std::wstring& fileName, bool permanent, bool& dontAskAgain)
{
    StandInSeamDialogs& seam = SeamDialogs();
    seam.deletes.push_back({fileName, permanent});
    // The caller's dontAskAgain is written only on a confirmed delete; a refusal leaves it as it
    // was.
    if (seam.deleteConfirms) {
        dontAskAgain = seam.dontAskAgain;
    }
    return seam.deleteConfirms;
}

bool StandInInput(HWND, const std::wstring& title, const std::wstring& prompt, const std::wstring& initialText,
                  std::wstring& text)
{
    StandInSeamDialogs& seam = SeamDialogs();
    seam.inputs.push_back({title, prompt, initialText});
    return Answer(seam.inputAnswer, text);
}

}  // namespace

// The callbacks capture this, so the object must outlive the record and stay at the same address.
// Answers are read when a dialog is opened, so a test may change them after handing the record
// over.
lorva::SystemDialogs StandInSystemDialogs::Record()
{
    lorva::SystemDialogs record;
    record.openFile = [this](HWND, const lorva::FileDialogRequest& request, std::wstring& path) {
        openRequests.push_back(request);
        return Answer(openAnswer, path);
    };
    record.saveFile = [this](HWND, const lorva::FileDialogRequest& request, std::wstring& path) {
        saveRequests.push_back(request);
        return Answer(saveAnswer, path);
    };
    record.pickFolder = [this](HWND, std::wstring& path) {
        ++folderPicks;
        return Answer(folderAnswer, path);
    };
    record.browseForFolder = [this](HWND, const std::wstring& title, std::wstring& path) {
        browseTitles.push_back(title);
        return Answer(browseAnswer, path);
    };
    record.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
        boxes.push_back({text, caption, type});
        // Message boxes have no settable answer: whatever buttons the type asks for, the reply is
        // IDOK.
        return IDOK;
    };
    return record;
}

StandInSeamDialogs& SeamDialogs()
{
    static StandInSeamDialogs dialogs;
    return dialogs;
}

// Assigns over the one shared object, so references taken earlier stay valid; deletes are
// confirmed again and input is cancelled until a test sets an answer.
void ResetSeamDialogs()
{
    SeamDialogs() = StandInSeamDialogs{};
}

// Touches just these two entries, so others already set in the record stay.
void WireSeamDialogs(lorva::UpperLayerCalls& calls)
{
    calls.showDeleteDialog = StandInDelete;
    calls.showInputDialog = StandInInput;
}

}  // namespace lorva::test
