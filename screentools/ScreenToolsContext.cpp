/*
 * Answers shared questions about the viewer window and acts on it for the screen tools; nothing is
 * cached here, so the annotation service and the thread's GUI state are asked afresh on each call.
 */
#include "screentools/ScreenToolsContext.h"

#include "framework/platform/ShowWindowNoAnimation.h"
#include "framework/text/LocalizedStrings.h"
#include "screentools/ScreenToolsState.h"
#include "screentools/annotation/AnnotationService.h"

namespace lorva {

bool ScreenToolsContext::AnnotationActive() const
{
    return annotation::GetAnnotationService()->IsAnnotationSessionActive() != 0;
}

void ScreenToolsContext::ShowWindowQuietly(bool show) const
{
    ShowWindowNoAnimation(Window(), show ? SW_SHOW : SW_HIDE);
}

void ScreenToolsContext::Report(size_t textId, UINT icon) const
{
    Report(GetLocalizedString(textId), icon);
}

void ScreenToolsContext::Report(const std::wstring& text, UINT icon) const
{
    MessageBoxW(Window(), text.c_str(), L"Lorva", icon | MB_OK);
}

bool ScreenToolsContext::MenuRebuildMayRunNow() const
{
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless cbSize is set first. A failed read passes flags 0, and the
    // rule then answers "wait".
    info.cbSize = sizeof(info);
    const bool read = GetGUIThreadInfo(GetCurrentThreadId(), &info) != FALSE;
    return !MenuRebuildMustWait(IsWindowEnabled(Window()) != FALSE, read, read ? info.flags : 0);
}

}  // namespace lorva
