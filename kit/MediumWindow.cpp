/*
 * Checks that a file is a 32-bit launcher program and loads it as data, then builds the launcher's
 * window hidden on one configuration file so it can be painted off screen. While a
 * TLauncherResources object lives, windows made afterwards take their layout from its file or from
 * the kit's copies. Failures the window's handlers report are kept as text by the recording scope.
 * Construction and painting raise the first of them. Two free helpers clip a control to what its
 * parents show and test visibility up its parent chain.
 */
#include "kit/MediumWindow.h"

#include <cstring>

#include "core/CodePage.h"
#include "core/ExecutablePath.h"
#include "core/FileSystem.h"
#include "framework/Layout.h"
#include "kit/Medium.h"
#include "kit/Utf8.h"

namespace {

// Gives a zero value when the read would run past the end, so a short file fails the header checks
// instead of reading outside the buffer.
template <class T> T Get(const std::string& Bytes, size_t Offset) {
    T v{};
    if (Offset + sizeof v <= Bytes.size())
        std::memcpy(&v, Bytes.data() + Offset, sizeof v);
    return v;
}

} // namespace

HMODULE LoadLauncherFile(const std::string& Path) {
    if (!FileExists(LongPath(Path)))
        throw Exception(Path + ": no such file");
    const std::string bytes = ReadWholeFile(Wide(Path));
    // Offset 0x3C of an MZ header holds the offset of the PE header. The checks need 26 bytes from
    // there: the 4-byte signature, the machine word at +4 and the optional-header magic word at
    // +24. With pe = 0x80, the file must hold at least 0x9A bytes.
    const DWORD pe = Get<DWORD>(bytes, 0x3C);
    if (bytes.compare(0, 2, "MZ") != 0 || pe + 26 > bytes.size() ||
        bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0 ||
        Get<WORD>(bytes, pe + 4) != IMAGE_FILE_MACHINE_I386 ||
        Get<WORD>(bytes, pe + 24) != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        throw Exception(Path + " is not a 32-bit Windows program, so not an AutoRun launcher");
    // Mapped as data and image resources, so none of its code runs and only its resources are
    // looked up.
    TUniqueModule module(LoadLibraryExW(Wide(Path).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module)
        RaiseLastError({Path, " cannot be read as a program file"});
    // These are the layout, the background picture and the icon the window is built from.
    if (!FindResourceA(module.get(), "TFRMAUTORUN", RT_RCDATA) ||
        !FindResourceA(module.get(), "BACKGROUND", RT_BITMAP) ||
        !FindResourceA(module.get(), "MAINICON", RT_GROUP_ICON))
        throw Exception(Path + " carries no launcher window, so it is not an AutoRun launcher");
    return module.release();
}

// FModule is built before FResources and freed after it, so the resource scope never outlives the
// module. An empty name leaves the module null and takes the version from the kit's own program.
TLauncherResources::TLauncherResources(const std::string& LauncherFile)
    : FModule(LauncherFile.empty() ? nullptr : LoadLauncherFile(LauncherFile)),
      FResources(FModule.get()),
      FVersionFile(LauncherFile.empty() ? ExecutablePath() : Wide(LauncherFile)) {}

TMediumWindow::TMediumWindow(const TLauncherResources& Resources, const std::string& ConfigFile,
                             int Dpi)
    : FRecording([this](std::exception_ptr Failure) {
          try {
              std::rethrow_exception(Failure);
          } catch (const std::exception& e) {
              FFailures.push_back(e.what());
          } catch (...) {
              FFailures.push_back("unknown failure");
          }
      }) {
    try {
        // The null device reads as an empty file; no name would have the window
        // pick a file beside the kit by the system's language.
        Application()->CreateForm(FForm, ConfigFile.empty() ? L"NUL" : Wide(ConfigFile),
                                  Resources.VersionFile());
        // Made first: a window lays itself out for its monitor when it is
        // made, and this one's is the display asked for, whatever the kit's.
        FForm->HandleNeeded();
        FForm->ScaleForDpi(Dpi);
        ThrowFailures();
    } catch (...) {
        // The destructor does not run when the constructor throws, so a partly built form is freed
        // here.
        Release();
        throw;
    }
}

TMediumWindow::~TMediumWindow() {
    Release();
}

void TMediumWindow::Release() {
    if (FForm)
        TComponent::Free(FForm);
    // Leaves FForm null, so a second call frees nothing.
    FForm = nullptr;
}

void TMediumWindow::ThrowFailures() {
    if (!FFailures.empty())
        throw Exception("the launcher's window reports: " + FFailures.front());
}

std::vector<TCustomElPopupButton*> TMediumWindow::Buttons() const {
    std::vector<TCustomElPopupButton*> buttons;
    for (int i = 0; i < FForm->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TCustomElPopupButton*>(FForm->Components(i)))
            buttons.push_back(b);
    return buttons;
}

TPixels TMediumWindow::Paint(TLook Look, TCustomElPopupButton* Button) {
    // The windows exist but are never shown: the focus goes where showing the
    // window would put it, and the pointer is only announced to the button.
    TWinControl* focus = Look == TLook::Focused ? Button
                         : Look == TLook::Plain ? nullptr
                                                : FForm->ActiveControl();
    if (focus)
        focus->SetFocus();
    else if (Look == TLook::Plain)
        ::SetFocus(nullptr);
    // Paired with CM_MOUSELEAVE after drawing, so the next Paint starts with no button hot.
    if (Look == TLook::Hot)
        Button->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Button));

    TPixels picture;
    picture.Width = FForm->ClientWidth();
    picture.Height = FForm->ClientHeight();
    BITMAPINFO info{};
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), picture.Width, -picture.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    TUniqueWindowDC screen = ClientDC(nullptr);
    // The drawing calls do not always set the last error: none is an older one.
    SetLastError(ERROR_SUCCESS);
    TUniqueBitmap bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        RaiseLastError({"no room for a picture of the window"});
    TUniqueMemoryDC dc(CreateCompatibleDC(screen.get()));
    if (!dc)
        RaiseLastError({"no room for a picture of the window"});
    {
        TSelectScope select(dc.get(), bitmap.get());
        FForm->PaintAllTo(dc.get(), 0, 0);
        // Drawing may be batched, so it is flushed before the bits are read.
        GdiFlush();
    }
    if (Look == TLook::Hot)
        Button->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Button));
    // Raised only after the hover is undone, so a failure leaves no button hot.
    ThrowFailures();
    const DWORD* p = static_cast<const DWORD*>(bits);
    picture.Pixels.reserve(static_cast<size_t>(picture.Width) * picture.Height);
    for (size_t i = 0; i < static_cast<size_t>(picture.Width) * picture.Height; ++i)
        picture.Pixels.push_back(p[i] & 0xFFFFFF);
    return picture;
}

RECT VisibleBounds(const TControl& Control) {
    RECT r = Control.BoundsRect();
    const TWinControl* p = Control.Parent();
    // Each parent below the window clips r in its own client coordinates, then its position moves
    // r into its parent's coordinates. A control at (5,5)-(50,20) in a 30-wide panel at (100,40)
    // becomes (105,45)-(130,60).
    for (; p && p->Parent(); p = p->Parent()) {
        const RECT client = p->ClientRect();
        IntersectRect(&r, &r, &client);
        OffsetRect(&r, p->Left(), p->Top());
    }
    if (p) { // the window
        const RECT client = p->ClientRect();
        IntersectRect(&r, &r, &client);
    }
    return r;
}

bool ShownInWindow(const TControl& Control) {
    // Stops at the control with no parent, so the window's own Visible is not checked.
    for (const TControl* c = &Control; c->Parent(); c = c->Parent())
        if (!c->Visible())
            return false;
    return true;
}
