// Command ids of the viewer window: every menu item, toolbar button and nearly every key ends in a
// WM_COMMAND to the viewer with one of these in the low word of wParam.
//
// Four ranges: 40001-40075 (viewer and screen tools), 40099 (clear recent files), 40100-40119 (recent
// file i = id - 40100) and 40200-40214 (language i = id - 40200).
#pragma once

#include <cstdint>

namespace lorva::cmd {

using CommandId = std::uint16_t;

// The ids from here to RecordingSettings are consecutive. All ids fit the 16 bits of a low word,
// but they lie above 32767, so they must be kept unsigned: read as a signed 16-bit number, 40001
// would be -25535.
constexpr CommandId Open = 40001;
constexpr CommandId SaveAs = 40002;
constexpr CommandId Exit = 40003;
constexpr CommandId Previous = 40004;
constexpr CommandId Next = 40005;
constexpr CommandId ActualSize = 40006;
constexpr CommandId FitToWindow = 40007;
constexpr CommandId ZoomIn = 40008;
constexpr CommandId ZoomOut = 40009;
constexpr CommandId RotateLeft = 40010;
constexpr CommandId RotateRight = 40011;
constexpr CommandId FullScreen = 40012;
constexpr CommandId Filmstrip = 40013;
constexpr CommandId Delete = 40014;
constexpr CommandId About = 40015;
constexpr CommandId Rename = 40016;
constexpr CommandId CopyTo = 40017;
constexpr CommandId MoveTo = 40018;
constexpr CommandId Copy = 40019;
constexpr CommandId Paste = 40020;
constexpr CommandId OpenFileLocation = 40021;
constexpr CommandId TransparencyGrid = 40022;
constexpr CommandId LoopFolder = 40023;
constexpr CommandId HighestQualityDisplay = 40024;
constexpr CommandId Resize = 40025;
constexpr CommandId EnhanceView = 40026;
constexpr CommandId Crop = 40027;
constexpr CommandId AutoSaveAfterRotate = 40028;
constexpr CommandId SearchByDateTaken = 40029;  // toolbar only; accepted and does nothing
// Belongs with ActualSize and FitToWindow in the rules but lies apart from them in number, so the
// three display sizes cannot be tested as one range.
constexpr CommandId Fill = 40030;
constexpr CommandId Settings = 40031;
constexpr CommandId GetCurrentWallpaper = 40032;
constexpr CommandId SetAsWallpaper = 40033;
constexpr CommandId AlwaysOnTop = 40034;
constexpr CommandId FramelessMode = 40035;
constexpr CommandId Undo = 40036;
constexpr CommandId Information = 40037;
constexpr CommandId OpenWith = 40038;
constexpr CommandId ImageInformationPanel = 40039;
constexpr CommandId RecognizeTextInImage = 40040;
constexpr CommandId ConvertHeicToJpg = 40041;
constexpr CommandId ConvertSvgToPng = 40042;
constexpr CommandId BatchConvertSvgToPng = 40043;
constexpr CommandId ColorThemeDialog = 40044;
constexpr CommandId CustomizeToolbar = 40045;
constexpr CommandId AutoHideToolbar = 40046;
constexpr CommandId Inert40047 = 40047;  // accepted and does nothing
constexpr CommandId ToolbarTop = 40048;
constexpr CommandId ToolbarBottom = 40049;
constexpr CommandId PlayPause = 40050;
constexpr CommandId PreviousFrame = 40051;
constexpr CommandId NextFrame = 40052;
constexpr CommandId ScreenCapture = 40053;
constexpr CommandId AnnotateImage = 40054;
// ComputeCommandState relies on this id and the next two being consecutive and in this order. It
// takes id - OcrDisabled as the provider number, so 40056 gives 1 and 40057 gives 2, and it uses
// the same number as the bit position in ocrProviderMask.
constexpr CommandId OcrDisabled = 40055;
constexpr CommandId OcrWindowsProvider = 40056;
constexpr CommandId OcrPluginProvider = 40057;
constexpr CommandId PinCurrentImage = 40058;
constexpr CommandId PinClipboardText = 40059;
constexpr CommandId ThemeSystem = 40060;
constexpr CommandId ThemeLight = 40061;
constexpr CommandId ThemeDark = 40062;
constexpr CommandId ThemeCustom = 40063;
constexpr CommandId ShowPins = 40064;
constexpr CommandId CloseAllPins = 40065;
constexpr CommandId EnableBackgroundStandby = 40066;
constexpr CommandId CaptureAndRecognizeText = 40067;
constexpr CommandId RecordMp4 = 40068;
constexpr CommandId RecordWmv = 40069;
constexpr CommandId RecordGif = 40070;
constexpr CommandId RecordAudioOff = 40071;
constexpr CommandId RecordAudioSystem = 40072;
constexpr CommandId RecordAudioMicrophone = 40073;
constexpr CommandId RecordAudioSystemAndMicrophone = 40074;
constexpr CommandId RecordingSettings = 40075;

constexpr CommandId FirstViewerCommand = Open;
// Inclusive, and tied to the last id of the block: a command appended after RecordingSettings
// falls outside the range until this names it.
constexpr CommandId LastViewerCommand = RecordingSettings;

// Sits directly below the recent files and is not one of them: 40099 - RecentFileFirst would give
// the index -1.
constexpr CommandId ClearRecent = 40099;

// Recent file i is RecentFileFirst + i.
constexpr CommandId RecentFileFirst = 40100;
// Inclusive, so i runs from 0 to 19; id 40105 is recent file 5.
constexpr CommandId RecentFileLast = 40119;
// The + 1 counts the inclusive end: 40119 - 40100 + 1 = 20.
constexpr unsigned RecentFileCount = RecentFileLast - RecentFileFirst + 1;

// Language i is LanguageFirst + i.
constexpr CommandId LanguageFirst = 40200;
// Inclusive, so i runs from 0 to 14; id 40203 is language 3.
constexpr CommandId LanguageLast = 40214;
// Follows the two ends by itself: 40214 - 40200 + 1 = 15.
constexpr unsigned LanguageCount = LanguageLast - LanguageFirst + 1;

}  // namespace lorva::cmd
