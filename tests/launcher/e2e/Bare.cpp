// A program that ends at its first line and imports what the launcher
// imports: the system libraries Wine loads for it are Wine's own doing, before
// any line of a program runs.

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Referenced, never called: they give the program the launcher's imports.
    static void* volatile const imports[] = {reinterpret_cast<void*>(&GetSysColor),
                                             reinterpret_cast<void*>(&GetStockObject),
                                             reinterpret_cast<void*>(&RegCloseKey)};
    return imports[0] ? 0 : 1;
}
