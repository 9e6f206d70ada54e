// The enhancement of the view with four sliders (brightness, colourfulness, sharpening, soft glow), as a
// modal dialog or as a flyout over the toolbar's button. While the user moves a slider the values go
// to the preview callback 45 ms after the last change; Reset sends zeros at once.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "imaging/EditRequests.h"

namespace lorva {

inline constexpr int kBrightnessSlider = 4001;
inline constexpr int kColorfulSlider = 4002;
inline constexpr int kSharpenSlider = 4003;
inline constexpr int kSoftGlowSlider = 4004;
inline constexpr int kFirstValueLabel = 4011;
inline constexpr int kEnhanceResetId = 4020;
inline constexpr UINT_PTR kPreviewTimerId = 9001;
inline constexpr UINT kPreviewDelayMs = 45;

// Modal, titled "Enhance View" (text 287), starting from `values`. True on OK with the chosen values in
// `values`; on Cancel they are unchanged (the caller restores its view).
bool ShowEnhanceDialog(HWND owner, const EnhancePreviewCallback& preview, EnhanceResult& values);
// The same as a flyout placed by the anchor (screen coordinates); every way of closing keeps the values.
bool ShowEnhanceFlyout(HWND owner, const RECT& anchor, const EnhancePreviewCallback& preview, EnhanceResult& values);

// ---- Rules (pure, for tests) ----

// A value label: brightness and colourfulness with a plus sign before positive values ("+25", "0",
// "-40"), sharpening and glow plain.
std::wstring EnhanceValueText(int32_t value, bool withSign);

// The position a flyout slider jumps to for a mouse x: lo + MulDiv(clamp(x − grab, left, right) − left,
// hi − lo, right − left), or lo for an empty channel.
int32_t SliderJumpPosition(int x, int grabOffset, int channelLeft, int channelRight, int32_t lo, int32_t hi);

} // namespace lorva
