#include "framework/Accessibility.h"

#include <ole2.h>

#include <oleacc.h>

#include <algorithm>
#include <vector>

#include "core/RuntimeTable.h"
#include "core/SystemLibrary.h"
#include "framework/Controls.h"

static_assert(arLink == ROLE_SYSTEM_LINK && arStaticText == ROLE_SYSTEM_STATICTEXT &&
              arPushButton == ROLE_SYSTEM_PUSHBUTTON && arCheckButton == ROLE_SYSTEM_CHECKBUTTON);

namespace {

// The accessibility library, the string allocator of the automation library
// it brings with it and the COM library both use; loaded at the first
// request, kept for good. All or nothing: each library is loaded only after
// the one before it, and the entries are used only when all are there.
struct TAccessibilityLibrary {
    HMODULE Accessibility = LoadSystemLibrary("oleacc.dll");
    HMODULE Automation = Accessibility ? LoadSystemLibrary("oleaut32.dll") : nullptr;
    HMODULE Com = Automation ? LoadSystemLibrary("ole32.dll") : nullptr;
    RUNTIME_ENTRY(Accessibility, CreateStdAccessibleObject);
    RUNTIME_ENTRY(Accessibility, LresultFromObject);
    RUNTIME_ENTRY(Accessibility, AccessibleObjectFromWindow);
    RUNTIME_ENTRY(Automation, SysAllocStringLen);
    RUNTIME_ENTRY(Com, CoInitializeEx);
    bool Whole = CreateStdAccessibleObject && LresultFromObject && AccessibleObjectFromWindow &&
                 SysAllocStringLen && CoInitializeEx;
};

const TAccessibilityLibrary& Library() {
    return RuntimeTable<TAccessibilityLibrary>();
}

// The object reaches a client in another process through COM, which the
// answering thread must have joined; nothing else in the program joins it.
// Joined at the thread's first answer, for the thread's life.
void JoinApartmentOnce() {
    static DWORD joined = 0;
    if (joined == GetCurrentThreadId())
        return;
    Library().CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    joined = GetCurrentThreadId();
}

// A control's text for a client, from the code page its font draws it in;
// nothing for an empty text.
HRESULT AnswerText(const std::string& Text, BSTR* Out, UINT CodePage = CP_ACP) {
    *Out = nullptr;
    if (Text.empty())
        return S_FALSE;
    const int size = static_cast<int>(Text.size());
    const int n = std::max(MultiByteToWideChar(CodePage, 0, Text.data(), size, nullptr, 0), 0);
    // Converted straight into the string the client gets.
    *Out = Library().SysAllocStringLen(nullptr, static_cast<UINT>(n));
    if (!*Out)
        return E_OUTOFMEMORY;
    MultiByteToWideChar(CodePage, 0, Text.data(), size, *Out, n);
    return S_OK;
}

void AnswerNumber(long Value, VARIANT* Out) {
    Out->vt = VT_I4;
    Out->lVal = Value;
}

bool IsChild(const VARIANT& Child, long& Id) {
    if (Child.vt != VT_I4)
        return false;
    Id = Child.lVal;
    return true;
}

} // namespace

std::string WithoutAccessKeys(const std::string& Text) {
    std::string shown;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '&') {
            if (i + 1 == Text.size() || Text[i + 1] != '&')
                continue; // the mark itself
            ++i;          // "&&" shows one
        }
        shown += Text[i];
    }
    return shown;
}

// Answers for one windowed control: its own name, role, state, shortcut and
// default action where it has a role of its own, its windowless children
// after the standard object's child windows, and the standard object's
// answers for everything else. Every call comes on the control's thread.
class TAccessibleObject final : public IAccessible {
public:
    TAccessibleObject(TWinControl& Control, IAccessible* Standard)
        : FControl(&Control), FStandard(Standard) {}
    TAccessibleObject(const TAccessibleObject&) = delete;
    TAccessibleObject& operator=(const TAccessibleObject&) = delete;

    // The control is going: the object stays for its clients, but empty.
    void Detach() {
        FControl = nullptr;
        if (FStandard)
            FStandard->Release();
        FStandard = nullptr;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
        if (!Object)
            return E_POINTER;
        if (Id == __uuidof(IUnknown) || Id == __uuidof(IDispatch) || Id == __uuidof(IAccessible))
            *Object = static_cast<IAccessible*>(this);
        else if (Id == __uuidof(IOleWindow))
            *Object = &FWindow;
        else {
            *Object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --FReferences;
        if (left == 0) {
            Detach();
            delete this;
        }
        return left;
    }

    // IDispatch: clients use the accessible methods themselves.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override {
        *Count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override {
        return FStandard ? FStandard->get_accParent(Parent) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override {
        if (!FStandard)
            return CO_E_OBJNOTCONNECTED;
        HRESULT hr = FStandard->get_accChildCount(Count);
        if (SUCCEEDED(hr))
            *Count += static_cast<long>(Elements().size());
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override {
        *Object = nullptr;
        if (Element(Child))
            return S_FALSE; // a simple element, answered by this object
        if (!FStandard)
            return CO_E_OBJNOTCONNECTED;
        HRESULT hr = FStandard->get_accChild(Child, Object);
        long id;
        if ((hr == S_OK && *Object) || !IsChild(Child, id) || id < 1)
            return hr;
        // A standard object that counts the child windows without handing
        // them out (Wine's): the window the number stands for, in the same
        // order, z-order.
        HWND wnd = ::GetWindow(FControl->Handle(), GW_CHILD);
        for (long i = 1; wnd && i < id; ++i)
            wnd = ::GetWindow(wnd, GW_HWNDNEXT);
        if (!wnd)
            return E_INVALIDARG;
        return Library().AccessibleObjectFromWindow(wnd, static_cast<DWORD>(OBJID_WINDOW),
                                                    __uuidof(IDispatch),
                                                    reinterpret_cast<void**>(Object));
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override {
        if (TControl* c = Answering(Child))
            return AnswerText(c->AccessibleName(), Name, c->Font().CodePage());
        return FStandard ? FStandard->get_accName(Child, Name) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override {
        if (Element(Child))
            return AnswerText({}, Value);
        return FStandard ? FStandard->get_accValue(Child, Value) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override {
        if (Element(Child))
            return AnswerText({}, Text);
        return FStandard ? FStandard->get_accDescription(Child, Text) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override {
        if (TControl* c = Answering(Child)) {
            AnswerNumber(c->AccessibleRole(), Role);
            return S_OK;
        }
        return FStandard ? FStandard->get_accRole(Child, Role) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override {
        if (TControl* c = Element(Child)) {
            AnswerNumber(c->AccessibleState(STATE_SYSTEM_READONLY), State);
            return S_OK;
        }
        if (!FStandard)
            return CO_E_OBJNOTCONNECTED;
        HRESULT hr = FStandard->get_accState(Child, State);
        long id;
        if (SUCCEEDED(hr) && State->vt == VT_I4 && IsChild(Child, id) && id == CHILDID_SELF)
            State->lVal = FControl->AccessibleState(State->lVal);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR* Help) override {
        if (Element(Child))
            return AnswerText({}, Help);
        return FStandard ? FStandard->get_accHelp(Child, Help) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT Child, long* Topic) override {
        if (Element(Child)) {
            *File = nullptr;
            return S_FALSE;
        }
        return FStandard ? FStandard->get_accHelpTopic(File, Child, Topic) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR* Shortcut) override {
        if (TControl* c = Answering(Child))
            return AnswerText(c->AccessibleShortcut(), Shortcut, c->Font().CodePage());
        return FStandard ? FStandard->get_accKeyboardShortcut(Child, Shortcut)
                         : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Focused) override {
        return FStandard ? FStandard->get_accFocus(Focused) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Selected) override {
        return FStandard ? FStandard->get_accSelection(Selected) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR* Action) override {
        if (TControl* c = Answering(Child))
            return AnswerText(c->AccessibleAction(), Action, c->Font().CodePage());
        return FStandard ? FStandard->get_accDefaultAction(Child, Action) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long Flags, VARIANT Child) override {
        if (Element(Child))
            return DISP_E_MEMBERNOTFOUND;
        return FStandard ? FStandard->accSelect(Flags, Child) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height,
                                          VARIANT Child) override {
        if (TControl* c = Element(Child)) {
            RECT r = c->BoundsRect();
            MapWindowPoints(FControl->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
            *Left = r.left;
            *Top = r.top;
            *Width = r.right - r.left;
            *Height = r.bottom - r.top;
            return S_OK;
        }
        return FStandard ? FStandard->accLocation(Left, Top, Width, Height, Child)
                         : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT* End) override {
        if (Element(Start))
            return E_NOTIMPL;
        return FStandard ? FStandard->accNavigate(Direction, Start, End) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long X, long Y, VARIANT* Child) override {
        if (!FStandard)
            return CO_E_OBJNOTCONNECTED;
        HRESULT hr = FStandard->accHitTest(X, Y, Child);
        if (hr != S_OK || Child->vt != VT_I4 || Child->lVal != CHILDID_SELF)
            return hr;
        POINT p{X, Y};
        ScreenToClient(FControl->Handle(), &p);
        std::vector<TControl*> elements = Elements();
        for (size_t i = 0; i < elements.size(); ++i) {
            RECT r = elements[i]->BoundsRect();
            if (PtInRect(&r, p))
                AnswerNumber(FirstElementId() + static_cast<long>(i), Child);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override {
        if (TControl* c = Answering(Child))
            return c->DoAccessibleAction() ? S_OK : DISP_E_MEMBERNOTFOUND;
        return FStandard ? FStandard->accDoDefaultAction(Child) : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // The windowless children shown to screen readers, in reading order:
    // from the top down, and from left to right along a line.
    std::vector<TControl*> Elements() const {
        std::vector<TControl*> elements;
        if (!FControl)
            return elements;
        // Each goes after those at the same place: a few, sorted as they come.
        auto before = [](TControl* a, TControl* b) {
            return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
        };
        for (int i = 0; i < FControl->ControlCount(); ++i) {
            TControl* c = FControl->Controls(i);
            if (!c->IsWindowed() && c->Visible() && c->AccessibleRole() != 0)
                elements.insert(std::upper_bound(elements.begin(), elements.end(), c, before), c);
        }
        return elements;
    }
    // The elements' ids follow those the standard object gives the child windows.
    long FirstElementId() const {
        long windows = 0;
        FStandard->get_accChildCount(&windows);
        return windows + 1;
    }
    // The windowless child a client names, or nullptr.
    TControl* Element(const VARIANT& Child) const {
        long id;
        if (!FStandard || !IsChild(Child, id) || id == CHILDID_SELF)
            return nullptr;
        std::vector<TControl*> elements = Elements();
        long index = id - FirstElementId();
        return index >= 0 && index < static_cast<long>(elements.size()) ? elements[index] : nullptr;
    }
    // The control that answers for Child itself: a windowless child, or the
    // control when it has a role of its own; nullptr leaves it to the
    // standard object.
    TControl* Answering(const VARIANT& Child) const {
        if (TControl* c = Element(Child))
            return c;
        long id;
        if (FControl && IsChild(Child, id) && id == CHILDID_SELF && FControl->AccessibleRole() != 0)
            return FControl;
        return nullptr;
    }

    // IOleWindow, the control's window: a part of the object, which counts
    // the references and answers for the interfaces of both.
    class TWindowPart final : public IOleWindow {
    public:
        explicit TWindowPart(TAccessibleObject& Object) : FObject(Object) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
            return FObject.QueryInterface(Id, Object);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return FObject.AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return FObject.Release(); }
        HRESULT STDMETHODCALLTYPE GetWindow(HWND* Window) override {
            if (!Window)
                return E_POINTER;
            TWinControl* control = FObject.FControl;
            *Window = control ? control->Handle() : nullptr;
            return control ? S_OK : CO_E_OBJNOTCONNECTED;
        }
        HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    private:
        TAccessibleObject& FObject;
    };

    ULONG FReferences = 1;
    TWinControl* FControl;
    IAccessible* FStandard;
    TWindowPart FWindow{*this};
};

void TAccessibleObjectRelease::operator()(TAccessibleObject* Object) const {
    Object->Detach();
    Object->Release();
}

LRESULT AccessibleClientObject(TWinControl& Control, TAccessibleObjectOwner& Owner, WPARAM WParam) {
    if (!Owner) {
        bool ownSay = Control.AccessibleRole() != 0;
        for (int i = 0; i < Control.ControlCount() && !ownSay; ++i)
            ownSay = !Control.Controls(i)->IsWindowed() && Control.Controls(i)->AccessibleRole();
        if (!ownSay || !Library().Whole)
            return 0;
        IAccessible* standard = nullptr;
        if (FAILED(Library().CreateStdAccessibleObject(Control.Handle(), OBJID_CLIENT,
                                                       __uuidof(IAccessible),
                                                       reinterpret_cast<void**>(&standard))))
            return 0;
        Owner.reset(new TAccessibleObject(Control, standard));
    }
    JoinApartmentOnce();
    LRESULT result = Library().LresultFromObject(__uuidof(IAccessible), WParam,
                                                 static_cast<IAccessible*>(Owner.get()));
    return result > 0 ? result : 0;
}
