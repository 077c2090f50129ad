#pragma once
// What a screen reader learns of the framework's controls.
//
// A windowed control that says more than its window does (a role of its own,
// or windowless children with text) answers the system's WM_GETOBJECT with an
// accessible object built on the system's standard one: the control gives its
// name, role, state, keyboard shortcut and default action, the standard object
// everything else (position, parent, focus, the child windows). The windowless
// children follow the child windows as simple elements, in reading order. The
// accessibility library is loaded from the system folder when the first such
// request arrives, so start-up pays nothing for it.

#include <windows.h>

#include <memory>
#include <string>

class TWinControl;

// The roles the framework's controls take: the system's ROLE_SYSTEM_ values.
enum TAccessibleRole : long {
    arNone = 0,
    arLink = 0x1E,
    arStaticText = 0x29,
    arPushButton = 0x2B,
    arCheckButton = 0x2C,
};
class TAccessibleObject;

// Text as it is shown: the access-key marks left out ("E&xit" reads "Exit",
// "A&&B" reads "A&B").
std::string WithoutAccessKeys(const std::string& Text);

// The control's accessible object, once made: released when the control's
// window goes, after which the object answers every client with an error.
struct TAccessibleObjectRelease {
    void operator()(TAccessibleObject* Object) const;
};
using TAccessibleObjectOwner = std::unique_ptr<TAccessibleObject, TAccessibleObjectRelease>;

// The answer to WM_GETOBJECT for Control's client area, made at the first
// request and kept in Owner; 0 when the system's standard answer is all there
// is to say, or the accessibility library cannot be had.
LRESULT AccessibleClientObject(TWinControl& Control, TAccessibleObjectOwner& Owner, WPARAM WParam);
