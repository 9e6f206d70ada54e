// The screen tools of one viewer window, behind the seam's ScreenTools interface: it routes the
// window's messages and commands to its parts (capture and pins, recording, text recognition, standby),
// answers the command state of their ids and builds their submenus.
#pragma once

#include <memory>

#include "screentools/ScreenToolsContext.h"
#include "screentools/ScreenToolsState.h"
#include "screentools/capture/CaptureCommands.h"
#include "screentools/ocr/OcrCommands.h"
#include "screentools/recorder/RecordingCommands.h"
#include "screentools/standby/Standby.h"
#include "viewer/seam/ScreenToolsApi.h"

namespace lorva {

class ViewerScreenTools : public ScreenTools, private StandbyActions {
public:
    explicit ViewerScreenTools(ScreenToolsHost& host);
    ~ViewerScreenTools() override = default;

    void Init() override;
    void Shutdown() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnCommand(UINT id) override;
    void OnOcrProvidersChanged(bool noticesAccepted) override;
    void OnRecorderCapsChanged(bool noticesAccepted) override;
    bool QueryCommandState(UINT id, bool* enabled, bool* checked) override;
    void AppendScreenToolsMenus(HMENU menu) override;
    void AppendOcrProviderMenu(HMENU menu) override;
    uint32_t OcrProviderMask() override;
    int ChooseOcrProvider() override;
    bool IsOcrAvailable() override;
    bool Capturing() const override { return context_.capturing; }

    // For tests.
    const Standby& StandbyPart() const { return standby_; }
    bool PinsShown() const { return capture_.PinsShown(); }
    bool Recording() const { return context_.recording; }
    uint32_t RecorderMenuMask() const { return recording_.MenuMask(); }

private:
    // StandbyActions.
    void StartPlainCapture() override;
    bool ScreenToolsCommandEnabled(UINT id) override;
    TrayMenuState CurrentTrayMenuState() override;

    ScreenToolsStateInputs StateInputs(UINT id);

    ScreenToolsContext context_;
    OcrCommands ocr_;
    CaptureCommands capture_;
    RecordingCommands recording_;
    Standby standby_;
};

// The seam's entry (UpperLayerCalls::createScreenTools).
std::unique_ptr<ScreenTools> CreateViewerScreenTools(ScreenToolsHost& host);

}  // namespace lorva
