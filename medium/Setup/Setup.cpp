// Stand-in for the product installer on the demo medium: it only shows that
// the launcher started it, and with which command line.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // GetCommandLineA keeps the program path, which lpCmdLine drops.
    std::string text = "The Corvane setup was started.\r\n\r\nCommand line:\r\n";
    text += GetCommandLineA();
    MessageBoxA(nullptr, text.c_str(), "Corvane Setup",
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return 0;
}
