// Gallery.exe: one window with the button classes in the configurations that
// matter, for a developer who uses them to look at first.

#include <windows.h>

#include "gallery/GalleryFM.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RegisterGalleryClasses();
    TApplication application;
    application.SetTitle(L"Button gallery");
    try {
        application.CreateForm(frmGallery);
    } catch (...) {
        application.ShowException(std::current_exception());
        return 1;
    }
    application.Run();
    return 0;
}
