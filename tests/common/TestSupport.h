#pragma once
// Helpers the tests share.

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the test.

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/Exception.h"

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending in a backslash.
    const std::string& Path() const { return FPath; }
    // Writes Bytes to a file below the folder, making the folders on its way.
    std::string Write(const std::string& Relative, const std::string& Bytes) const;
    std::string MakeFolder(const std::string& Relative) const;

private:
    std::string FPath;
};

// Writes Bytes to the file at Path, making the folders on its way.
void WriteTextFile(const std::string& Path, const std::string& Bytes);
// The configuration file the launcher built into this test program reads:
// Autorun\Autorun_en.ini beside the program. Returns the Autorun folder.
std::string WriteConfigBesideProgram(const std::string& Content);
// A handler that adds the failures reaching the application's error handling
// to Failures instead of showing an error box:
//     const TExceptionHandlerScope recording(FailureRecorder(failures));
TExceptionHandler FailureRecorder(std::vector<std::string>& Failures);

// The message of the Exception that Action raises; "(no failure)" when it
// raises none.
std::string FailureMessage(const std::function<void()>& Action);
// "What: text (error Number)", in the system's words for the error Code.
std::string Reason(const std::string& What, DWORD Code, const char* Number);

// The Windows path of a file of the build, which names it by its Unix path.
std::string WindowsPath(std::string UnixPath);

// Removes a folder and all it holds.
void RemoveTree(const std::string& Path);
// The folder of the running test program, ending in a backslash.
std::string TestProgramFolder();

// The screen's pixels inside R as 0x00RRGGBB, top row first.
std::vector<DWORD> CaptureScreen(const RECT& R);
// Where a picture of Width columns shows the ink of a text in Rgb, inside R:
// the pixels within 96 of it (the channels' differences added), each moved
// by (Dx, Dy) so that the ink of two pictures can be compared.
std::set<std::pair<int, int>> InkOf(const std::vector<DWORD>& Pixels, int Width, const RECT& R,
                                    DWORD Rgb, int Dx = 0, int Dy = 0);

// Real input, through the platform's input queue as a person gives it, so
// key states, double-clicks and capture are as real: the pointer moves to a
// screen position and the mouse buttons in Buttons (MOUSEEVENTF_LEFTDOWN, ...)
// act there; a key goes down or up.
void InputMouse(POINT Screen, DWORD Buttons = 0);
void InputKey(WORD Vk, bool Up);

// Runs Action once, after Ms, from whatever message loop runs then: the loop
// of a menu being shown, for instance.
void RunSoon(std::function<void()> Action, UINT Ms = 50);
// The screen rectangle of the pop-up menu being shown; empty when none.
RECT ShownMenuRect();

// Whether Wnd's thread handles a message sent to it within Ms.
bool Answers(HWND Wnd, int Ms = 10000);

// GDI objects the process holds now. The platform's own counter is not
// available everywhere, so the handle table is probed by index.
int GdiObjectCount();
// Windows and menus the process holds now, found the same way (the
// platform's counter is a stub under Wine).
int UserObjectCount();
