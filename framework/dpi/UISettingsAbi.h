// The parts of the Windows Runtime class Windows.UI.ViewManagement.UISettings that the text-scale
// watcher uses, declared from the documented binary interface (this toolchain has no header for it).
#pragma once

#include <windows.h>
#include <eventtoken.h>
#include <inspectable.h>

namespace lorva {

inline constexpr wchar_t kUISettingsClassName[] = L"Windows.UI.ViewManagement.UISettings";

// IUISettings2 {BAD82401-2721-44F9-BB91-2BB228BE442F}
inline constexpr GUID kIID_IUISettings2 = {
    0xBAD82401, 0x2721, 0x44F9, {0xBB, 0x91, 0x2B, 0xB2, 0x28, 0xBE, 0x44, 0x2F}};

// TypedEventHandler<UISettings, IInspectable> {2DBDBA9D-20DA-519D-9078-09F835BC5BC7}: the parameterized
// interface id of the delegate type the change event takes.
inline constexpr GUID kIID_UISettingsChangedHandler = {
    0x2DBDBA9D, 0x20DA, 0x519D, {0x90, 0x78, 0x09, 0xF8, 0x35, 0xBC, 0x5B, 0xC7}};

// IInspectable {AF86E2E0-B12D-4C6A-9C5A-D7AA65101E90} (the toolchain's uuid library lacks it).
inline constexpr GUID kIID_Inspectable = {
    0xAF86E2E0, 0xB12D, 0x4C6A, {0x9C, 0x5A, 0xD7, 0xAA, 0x65, 0x10, 0x1E, 0x90}};

// IAgileObject {94EA2B94-E9CC-49E0-C0FF-EE64CA8F5B90}: marks the handler callable from any thread.
inline constexpr GUID kIID_AgileObject = {
    0x94EA2B94, 0xE9CC, 0x49E0, {0xC0, 0xFF, 0xEE, 0x64, 0xCA, 0x8F, 0x5B, 0x90}};

// The delegate: Invoke (sender: the UISettings object's default interface, args: IInspectable).
struct UISettingsChangedHandlerAbi : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IInspectable* sender, IInspectable* args) = 0;
};

struct IUISettings2Abi : public IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_TextScaleFactor(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_TextScaleFactorChanged(UISettingsChangedHandlerAbi* handler,
                                                                 EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_TextScaleFactorChanged(EventRegistrationToken token) = 0;
};

} // namespace lorva
