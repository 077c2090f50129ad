/*
 * Shared helpers for the tests: temporary folders created per process and removed with their whole
 * tree, file writing that makes missing folders first, screen capture and colour matching over the
 * captured pixels, counts of GDI and user objects in use, real mouse and keyboard input, and a
 * one-shot timer action. Paths are Windows paths in the system code page; RemoveTree alone works
 * in wide characters.
 */
#include "tests/common/TestSupport.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "core/CodePage.h"
#include "core/Exception.h"
#include "core/ExecutablePath.h"
#include "core/Handles.h"
#include "core/SysErrorMessage.h"

TempFolder::TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        FPath = std::string(base) + "autorun-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter) + "\\";
        if (CreateDirectoryA(FPath.c_str(), nullptr))
            return;
        // A name already taken moves on to the next counter value; any other failure throws.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make " + FPath);
    }
}

TempFolder::~TempFolder() {
    RemoveTree(FPath);
}

std::string TempFolder::MakeFolder(const std::string& Relative) const {
    std::string path = FPath;
    size_t start = 0;
    // Creates each level in turn: "Setup\Sub" makes FPath + "Setup", then FPath + "Setup\Sub";
    // failures, an existing folder among them, are ignored. An empty Relative answers FPath
    // itself.
    while (start <= Relative.size()) {
        size_t slash = Relative.find('\\', start);
        path = FPath + Relative.substr(0, slash);
        CreateDirectoryA(path.c_str(), nullptr);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return path;
}

std::string TempFolder::Write(const std::string& Relative, const std::string& Bytes) const {
    WriteTextFile(FPath + Relative, Bytes);
    return FPath + Relative;
}

void WriteTextFile(const std::string& Path, const std::string& Bytes) {
    // The search starts at index 3 to pass a drive root such as "C:\", then every parent folder up
    // to the file is created.
    for (size_t slash = Path.find('\\', 3); slash != std::string::npos;
         slash = Path.find('\\', slash + 1))
        CreateDirectoryA(Path.substr(0, slash).c_str(), nullptr);
    // CREATE_ALWAYS empties an existing file; no sharing while it is written.
    TUniqueFile f(CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f)
        throw std::runtime_error("cannot write " + Path);
    DWORD written = 0;
    WriteFile(f.get(), Bytes.data(), static_cast<DWORD>(Bytes.size()), &written, nullptr);
}

std::string WriteConfigBesideProgram(const std::string& Content) {
    std::string folder = TestProgramFolder() + "Autorun";
    WriteTextFile(folder + "\\Autorun_en.ini", Content);
    // The folder comes back without a trailing backslash.
    return folder;
}

TExceptionHandler FailureRecorder(std::vector<std::string>& Failures) {
    // Failures is captured by reference, so the vector must outlive the handler.
    return [&Failures](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            Failures.push_back(x.what());
        } catch (...) {
            Failures.push_back("unknown failure");
        }
    };
}

std::string WindowsPath(std::string UnixPath) {
    for (char& c : UnixPath)
        if (c == '/')
            c = '\\';
    // Wine's Z: drive maps the Unix root, so "/tmp/a" becomes "Z:\tmp\a".
    return "Z:" + UnixPath;
}

namespace {
void RemoveTreeW(const std::wstring& Path) {
    // A path without a trailing backslash gets one, so names can be appended.
    std::wstring folder = Path.back() == L'\\' ? Path : Path + L"\\";
    WIN32_FIND_DATAW fd;
    if (TUniqueFind h{FindFirstFileW((folder + L"*").c_str(), &fd)}) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTreeW(folder + name);
            else {
                // The read-only attribute is cleared first, since DeleteFileW refuses read-only
                // files.
                SetFileAttributesW((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((folder + name).c_str());
            }
        } while (FindNextFileW(h.get(), &fd));
    }
    // The folder itself goes last, once its contents have been removed.
    RemoveDirectoryW(folder.c_str());
}
} // namespace

void RemoveTree(const std::string& Path) {
    // Wide, so that what a test made in any script below it goes too.
    RemoveTreeW(ToWide(Path));
}

std::string TestProgramFolder() {
    std::string path = ToAnsi(ExecutablePath());
    // Keeps the trailing backslash.
    return path.substr(0, path.rfind('\\') + 1);
}

std::vector<DWORD> CaptureScreen(const RECT& R) {
    const int width = R.right - R.left, height = R.bottom - R.top;
    TUniqueWindowDC screen = ClientDC(nullptr);
    TUniqueMemoryDC mem(CreateCompatibleDC(screen.get()));
    BITMAPINFO bi{};
    // A negative height makes a top-down bitmap, so pixel y * width + x is row y from the top; 32
    // bits give one DWORD per pixel.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    TUniqueBitmap bmp(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    auto select = SelectInto(mem.get(), bmp.get());
    BitBlt(mem.get(), 0, 0, width, height, screen.get(), R.left, R.top, SRCCOPY);
    // Makes sure the blit has finished before the bitmap's bits are read.
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits),
                              static_cast<const DWORD*>(bits) + width * height);
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

std::set<std::pair<int, int>> InkOf(const std::vector<DWORD>& Pixels, int Width, const RECT& R,
                                    DWORD Rgb, int Dx, int Dy) {
    std::set<std::pair<int, int>> ink;
    for (int y = R.top; y < R.bottom; ++y)
        for (int x = R.left; x < R.right; ++x) {
            // The distance adds the three channels' differences: 0x808080 against 0x000000 gives 3
            // * 128 = 384, no ink; below 96 counts. at throws for a point outside Pixels.
            const DWORD p = Pixels.at(y * Width + x);
            int distance = 0;
            for (int shift : {0, 8, 16})
                distance += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                     static_cast<int>((Rgb >> shift) & 0xFF));
            if (distance < 96)
                ink.insert({x + Dx, y + Dy});
        }
    return ink;
}

int GdiObjectCount() {
    int n = 0;
    // Tries every handle value from 1 to 0xFFFF and counts those the system knows as a GDI object.
    for (UINT_PTR i = 1; i < 0x10000; ++i)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(i)))
            ++n;
    return n;
}

int UserObjectCount() {
    // The user handles' table: even numbers from 0x20 on; a handle without
    // its generation in the high word stands for whichever is there now.
    int n = 0;
    for (UINT_PTR i = 0x20; i < 0x10000; i += 2) {
        const HANDLE h = reinterpret_cast<HANDLE>(i);
        if (IsWindow(static_cast<HWND>(h)) || IsMenu(static_cast<HMENU>(h)))
            ++n;
    }
    return n;
}

bool Answers(HWND Wnd, int Ms) {
    DWORD_PTR result;
    // WM_NULL does nothing, so the only question is whether the window's thread handles it within
    // Ms.
    return SendMessageTimeoutA(Wnd, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(Ms), &result) !=
           0;
}

void InputMouse(POINT Screen, DWORD Buttons) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Scales to the 0 to 65535 range absolute input uses, as Click does.
    in.mi.dx = Screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = Screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = Buttons | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

void InputKey(WORD Vk, bool Up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = Vk;
    in.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

namespace {
std::function<void()> SoonAction;
// A thread timer, with no window, runs on the thread that set it once that thread dispatches
// messages; each timer kills itself so it fires once.
void CALLBACK RunSoonAction(HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    // Only one action is kept: a later RunSoon replaces a pending one, and the other timer then
    // finds nothing. Emptying before the call lets the action call RunSoon itself.
    if (auto action = std::exchange(SoonAction, nullptr))
        action();
}
} // namespace

void RunSoon(std::function<void()> Action, UINT Ms) {
    SoonAction = std::move(Action);
    SetTimer(nullptr, 0, Ms, RunSoonAction);
}

RECT ShownMenuRect() {
    RECT r{};
    // The platform's pop-up menu window class, #32768.
    if (HWND wnd = FindWindowA(MAKEINTATOM(0x8000), nullptr); wnd && IsWindowVisible(wnd))
        GetWindowRect(wnd, &r);
    // An empty rectangle when no pop-up menu is shown.
    return r;
}

std::string FailureMessage(const std::function<void()>& Action) {
    // Only the program's Exception is caught; anything else goes on to the caller.
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no failure)";
}

std::string Reason(const std::string& What, DWORD Code, const char* Number) {
    // As in "open: <system message> (error 5)" for Number "5".
    return What + ": " + SysErrorMessage(Code) + " (error " + Number + ")";
}
