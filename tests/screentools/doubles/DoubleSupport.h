// What the test doubles of the outside plug-ins (capture, recorder, ocr) share: their behaviour read
// from a text file beside the library ("<name>.behaviour", one "key=value" per line, read afresh at each
// call that needs it), and a log beside it ("<name>.log") of every call with the process and thread it
// came from.
// Each double declares its records from the plug-in tables as the program documents them, never from
// the program's headers, so a wrong offset on either side shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace doubles {

// Set once by each double (its base name: "capture", "recorder", "ocr").
void SetDoubleName(const char* name);

// The folder of this library, with its trailing backslash.
std::wstring LibraryFolder();

// A value of the behaviour file, or the fallback when the file or the key is missing.
std::string BehaviourText(const char* key, const char* fallback);
long long BehaviourInt(const char* key, long long fallback);

// Appends "pid=<id> thread=<id> <text>" as one line to the log (from any thread).
void Log(const char* format, ...);

// UTF-16 to UTF-8 for the log.
std::string Narrow(const wchar_t* text);

// Runs `callback(argument)` once on this thread's message loop after `delayMs` (a thread timer).
void RunLater(unsigned delayMs, void (*callback)(void*), void* argument);

}  // namespace doubles
