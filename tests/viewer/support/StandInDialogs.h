// Stand-ins for the dialogs that the viewer's commands open, for the tests that create the viewer
// window in their own process: the system's (file dialogs, folder pickers, message boxes, through the
// window's SystemDialogs record) and the seam's delete and input dialogs. Each records what it was
// asked and gives the answer the test set; an answer left empty cancels.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "viewer/seam/UpperLayerCalls.h"
#include "viewer/systemdialogs/SystemDialogs.h"

namespace lorva::test {

struct MessageBoxShown {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    bool operator==(const MessageBoxShown&) const = default;
};

class StandInSystemDialogs {
public:
    // The record to hand to ViewerWindow::UseSystemDialogs; it refers to this object.
    lorva::SystemDialogs Record();

    std::optional<std::wstring> openAnswer;
    std::optional<std::wstring> saveAnswer;
    std::optional<std::wstring> folderAnswer;  // the folder picker
    std::optional<std::wstring> browseAnswer;  // the shell's folder browser

    std::vector<lorva::FileDialogRequest> openRequests;
    std::vector<lorva::FileDialogRequest> saveRequests;
    int folderPicks = 0;
    std::vector<std::wstring> browseTitles;
    std::vector<MessageBoxShown> boxes;
};

// The seam's delete and input dialogs. They are plain function pointers, so their answers and records
// are one set per process: Reset them in each test.
struct DeleteAsked {
    std::wstring fileName;
    bool permanent = false;
};
struct InputAsked {
    std::wstring title;
    std::wstring prompt;
    std::wstring initialText;
};
struct StandInSeamDialogs {
    bool deleteConfirms = true;
    bool dontAskAgain = false;
    std::vector<DeleteAsked> deletes;
    std::optional<std::wstring> inputAnswer;
    std::vector<InputAsked> inputs;
};
StandInSeamDialogs& SeamDialogs();
void ResetSeamDialogs();
// Fills the delete and input entries of a seam record with the stand-ins.
void WireSeamDialogs(lorva::UpperLayerCalls& calls);

}  // namespace lorva::test
