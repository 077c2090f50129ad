#include "controls/ElPopBtnState.h"

#include <utility>

TElButtonZone ButtonZoneAt(int X, int Y, int Width, int Height, int ArrowWidth) {
    if (X < 0 || X >= Width || Y < 0 || Y > Height)
        return bzOff;
    return X >= Width - ArrowWidth ? bzArrow : bzMain;
}

namespace {

using S = TElPopupButtonState;

// At rest: held down (a switch's look, or a group's) or up.
TElButtonState RestState(const S& B) {
    if (!B.Down)
        return bsUp;
    return B.IsSwitch ? bsDown : bsExclusive;
}

TElButtonEffects ImagesOfLook(const S& B) {
    return B.HotLook() ? efHotImages : efImages;
}

TElButtonEffects NotifyGroup(const S& B) {
    return B.GroupIndex != 0 ? efNotifyGroup : 0;
}

TElButtonEffects SetDown(S& B, bool Value) {
    if (B.GroupIndex == 0 && !B.IsSwitch)
        Value = false; // a plain button cannot be held down
    // A group's down button is released by another member, unless all may be up.
    if (B.Down && !B.AllowAllUp && !B.IsSwitch)
        return 0;
    B.Down = Value;
    B.State = !Value ? bsUp : B.IsSwitch ? bsDown : bsExclusive;
    if (!Value)
        return efUpSound | efRepaint;
    return efDownSound | efRepaint | NotifyGroup(B);
}

// The hover as the system sees it, after a change the pointer did not make.
TElButtonEffects CheckHover(S& B, bool Disabled) {
    if (!Disabled)
        return efHoverCheck;
    B.MouseInControl = false;
    return 0;
}

TElButtonEffects Leave(S& B) {
    B.MouseInControl = false;
    B.MouseInArrow = false;
    return ImagesOfLook(B) | efRepaint;
}

TElButtonEffects CancelMenu(S& B) {
    B.MenuShown = false;
    B.Dragging = false;
    B.State = bsUp;
    return Leave(B);
}

TElButtonEffects Press(S& B, const TElButtonEvent& E) {
    B.ArrowPressed = false;
    if (!E.LeftButton) {
        B.MenuClosedOnArrow = false;
        return 0;
    }
    if (E.Disabled)
        return 0;
    if (E.Zone == bzArrow) {
        // The press that closed the menu does not open it again.
        if (std::exchange(B.MenuClosedOnArrow, false))
            return efDownSound;
        B.State = bsArrowDown;
        B.ArrowPressed = true;
        return efDownSound | efRepaint | efPressArrowClick;
    }
    B.Dragging = true;
    B.MouseInControl = true;
    if (B.Down)
        return 0;
    B.State = bsDown;
    return efDownSound | efRepaint;
}

TElButtonEffects Move(S& B, const TElButtonEvent& E) {
    if (!B.Dragging) {
        // Without an arrow part the hover comes from entering and leaving.
        if (!B.UseArrow)
            return 0;
        const bool wasIn = B.MouseInControl;
        B.MouseInArrow = E.Zone == bzArrow;
        B.MouseInControl = E.Zone == bzMain;
        return wasIn != B.MouseInControl ? efRepaint : 0;
    }
    TElButtonEffects fx = 0;
    TElButtonState next = B.Down ? bsExclusive : bsUp;
    if (E.Zone != bzOff) {
        if (!B.Down)
            next = E.Zone == bzArrow ? bsArrowDown : bsDown;
    } else if (B.UseArrow) {
        B.MouseInArrow = false;
        fx = efRepaint;
    }
    if (next == B.State)
        return fx;
    B.State = next;
    if (next == bsDown)
        fx |= efDownSound;
    else if (next == bsUp)
        fx |= efUpSound;
    return fx | CheckHover(B, E.Disabled) | efRepaint;
}

TElButtonEffects Release(S& B, const TElButtonEvent& E) {
    if (!B.Dragging || !E.LeftButton)
        return 0;
    B.Dragging = false;
    const bool onArrow = E.Zone == bzArrow;
    // The arrow's click came with its press; its release only lets go.
    const bool click = E.Zone != bzOff && !(onArrow && (B.MenuShown || B.ArrowPressed));
    TElButtonEffects fx = efRepaint;
    if (B.GroupIndex != 0) {
        if (click)
            fx |= SetDown(B, !B.Down);
        else
            B.State = B.Down ? bsExclusive : bsUp;
    } else {
        if (B.IsSwitch && !onArrow && !B.ArrowPressed) {
            // Toggled directly: a switch is in no group to tell.
            B.Down = !B.Down;
            B.State = B.Down ? bsDown : bsUp;
            fx |= B.Down ? efDownSound : efUpSound;
        } else {
            B.State = RestState(B);
            if (B.State == bsUp)
                fx |= efUpSound;
        }
        B.MouseInControl = E.OnClient;
        if (!E.OnClient)
            fx |= Leave(B);
    }
    if (click)
        fx |= onArrow ? efArrowClick : efClick;
    return fx;
}

TElButtonEffects Enter(S& B, const TElButtonEvent& E) {
    if (!E.Disabled) {
        if (B.UseArrow)
            B.MouseInArrow = E.Zone == bzArrow;
        if (!B.UseArrow || !B.MouseInArrow)
            B.MouseInControl = true;
    }
    return ImagesOfLook(B) | efRepaint;
}

// Enter, or the space bar's release: a switch toggles, the button comes to
// rest, then the click.
TElButtonEffects ReleaseByKey(S& B) {
    if (B.IsSwitch)
        B.Down = !B.Down;
    B.State = RestState(B);
    return (B.State == bsUp ? efUpSound : 0) | efRepaint | efClick;
}

// The keyboard repeats a key held down; the button acts on its first key-down only.
TElButtonEffects KeyDown(S& B, const TElButtonEvent& E) {
    const bool plain = E.Modifiers == kmNone && E.Focused;
    const bool first = !E.Repeated;
    if (E.Key == bkSpace && plain) {
        if (!first)
            return 0;
        B.SpacePressed = true;
        if (B.State == bsDown)
            return 0;
        B.State = bsDown;
        return efDownSound | efRepaint;
    }
    if (E.Key == bkEnter && plain)
        return first ? ReleaseByKey(B) : 0;
    if (E.Key == bkEscape && E.Modifiers == kmNone)
        return first ? efEscape : 0;
    if (E.Key == bkDown && E.Modifiers == kmAlt && !E.Disabled && B.UseArrow && E.MenuReady)
        return efArrowClick;
    return efKeyEvents;
}

// Only the space bar's own press clicks: not its release after Alt+Space
// (Alt let go first), nor one that went down elsewhere. A modifier taken
// meanwhile lets the button go without a click.
TElButtonEffects KeyUp(S& B, const TElButtonEvent& E) {
    if (E.Key != bkSpace || !std::exchange(B.SpacePressed, false))
        return 0;
    if (E.Modifiers == kmNone && E.Focused)
        return ReleaseByKey(B);
    B.State = RestState(B);
    return efRepaint;
}

} // namespace

TElButtonEffects TElPopupButtonState::Apply(const TElButtonEvent& E) {
    S& b = *this;
    switch (E.Kind) {
    case evPress:
        return Press(b, E);
    case evMove:
        return Move(b, E);
    case evRelease:
        return Release(b, E);
    case evEnter:
        return Enter(b, E);
    case evLeave:
        return Leave(b);
    case evKeyDown:
        return KeyDown(b, E);
    case evKeyUp:
        return KeyUp(b, E);
    case evFocusLost:
        // The focus went while the space bar held the button down: no click.
        if (std::exchange(SpacePressed, false))
            State = RestState(b);
        return efRepaint;
    case evArrowReturned:
        // A menu shown by the click holds the press itself until its reset.
        if (!MenuShown)
            Dragging = true;
        return 0;
    case evMenuShown:
        MenuShown = true;
        MenuLoopEnded = false;
        return 0;
    case evMenuLoopEnded:
        MenuLoopEnded = true;
        Dragging = true;
        // A press on the arrow part that closed the menu comes to the button
        // next: it must not open the menu again. Only such a press, held as
        // the menu closes: a menu closed by a key or a choice while the
        // pointer rests on the arrow leaves the next press its click.
        if (E.Zone == bzArrow && E.LeftButton)
            MenuClosedOnArrow = true;
        return efPostMenuCancel;
    case evMenuTracked:
        // A menu that never showed posts no reset: the button lets go of it here.
        return MenuLoopEnded ? 0 : CancelMenu(b);
    case evMenuCancelled:
        return CancelMenu(b);
    case evEnabledChanged: {
        const TElButtonEffects images = ImagesOfLook(b);
        return images | CheckHover(b, E.Disabled) | efRepaint;
    }
    case evHoverCheck:
        return CheckHover(b, E.Disabled);
    case evDrawn:
        if (E.Disabled) {
            State = bsDisabled;
            Dragging = false;
        } else if (State == bsDisabled)
            State = Down && GroupIndex != 0 ? bsExclusive : bsUp;
        return 0;
    case evSetDown:
        return SetDown(b, E.Value);
    case evLoadDown:
        Down = E.Value;
        return 0;
    case evSetGroup:
        if (E.Group == GroupIndex && E.AllowAllUp == AllowAllUp)
            return 0;
        GroupIndex = E.Group;
        AllowAllUp = E.AllowAllUp;
        return NotifyGroup(b);
    case evGroupDown: {
        if (E.Group != GroupIndex)
            return 0;
        TElButtonEffects fx = 0;
        if (E.Value && Down) {
            Down = false;
            State = bsUp;
            fx = efUpSound | efRepaint;
        }
        AllowAllUp = E.AllowAllUp;
        return fx;
    }
    case evLoaded:
        // Down from the layout, now with its state, sound and group, as if
        // set at run time.
        if (!Down)
            return 0;
        Down = false;
        return SetDown(b, true);
    }
    return 0;
}
