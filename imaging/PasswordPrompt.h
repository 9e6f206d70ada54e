// Asking the user for a password on behalf of a layer below the dialogs. The archive host opens
// encrypted archives and has to ask for their password, but the dialog that asks lives in dialogs/,
// above imaging/ and the viewer. So the host never includes the dialog: it takes a function of this
// type, which the program's entry hands down through the viewer's seam record
// (viewer/seam/UpperLayerCalls.h), and calls it only when it is not null (without one, an encrypted
// archive is refused as if the user had cancelled).
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// A modal password prompt owned by `owner` (may be null) with a title and a prompt line. It empties
// `password` first; true when the user confirmed a non-empty password, which is then in `password`.
// The caller overwrites its copy with zeros once it has used it.
using PasswordPromptFn = bool (*)(HWND owner, const std::wstring& title, const std::wstring& prompt,
                                  std::wstring& password);

}  // namespace lorva
