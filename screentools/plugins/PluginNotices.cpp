/*
 * Keeps the window that notices are posted to behind a slim reader/writer lock, and remembers the
 * language file name last handed to a plug-in, so that repeated calls with an unchanged name end
 * early.
 */
#include "screentools/plugins/PluginNotices.h"

#include "framework/platform/DynamicApi.h"
#include "framework/text/LocalizedStrings.h"
#include "screentools/capture/CapturePluginApi.h"

namespace lorva {

void NoticeWindow::Set(HWND window)
{
    AcquireSRWLockExclusive(&lock_);
    window_ = window;
    ReleaseSRWLockExclusive(&lock_);
}

void NoticeWindow::Clear(HWND window)
{
    AcquireSRWLockExclusive(&lock_);
    if (window_ == window) {
        window_ = nullptr;
    }
    ReleaseSRWLockExclusive(&lock_);
}

void NoticeWindow::Post(UINT message)
{
    AcquireSRWLockShared(&lock_);
    if (window_ != nullptr) {
        PostMessageW(window_, message, 0, 0);
    }
    ReleaseSRWLockShared(&lock_);
}

void PluginLanguage::SendWhenChanged(HMODULE module)
{
    const std::wstring& current = GetCurrentLanguageFile();
    if (known_ && sent_ == current) {
        return;
    }
    if (auto setLanguage = DynamicApi::FindFunction<SetPluginLanguageFn>(module, kSetPluginLanguageExport)) {
        setLanguage(current.c_str());
    }
    // Recorded even when the module lacks the export, so the lookup is not repeated until the name
    // changes or Forget runs.
    sent_ = current;
    known_ = true;
}

void PluginLanguage::Forget()
{
    sent_.clear();
    known_ = false;
}

}  // namespace lorva
