#pragma once
// The popup button's press, hover and menu states and the one function that
// changes them: the person's acts and the system's events go in, the new
// state and what the button is to do come out. Nothing here knows a window,
// a message or a canvas, so every transition can be tried on its own; the
// button decodes its messages, feeds them in and carries the effects out.

#include <cstdint>

// The state a button is drawn in; it also picks the glyph's picture.
enum TElButtonState : uint8_t { bsUp, bsDisabled, bsDown, bsExclusive, bsArrowDown };
constexpr int ElButtonStateCount = 5;

// Where a point lies: off the button, on its main part, on its arrow part.
enum TElButtonZone : uint8_t { bzOff, bzMain, bzArrow };

// The one definition of the parts of a button Width x Height whose arrow part
// is the ArrowWidth columns at its right edge (0: it has none). The row just
// below the button still counts as on it: a release there, under the mouse
// capture, clicks. The column just right of it does not.
TElButtonZone ButtonZoneAt(int X, int Y, int Width, int Height, int ArrowWidth);

enum TElButtonKey : uint8_t { bkOther, bkSpace, bkEnter, bkEscape, bkDown };
// The modifier keys held: none, Alt alone, or any other combination.
enum TElKeyModifiers : uint8_t { kmNone, kmAlt, kmOther };

enum TElButtonEventKind : uint8_t {
    evPress,         // a mouse button went down on the button
    evMove,          // the pointer moved over it, or anywhere while it holds the mouse
    evRelease,       // a mouse button came up
    evEnter,         // the pointer came onto the button
    evLeave,         // and went off it
    evKeyDown,       // a key went down, or repeats, while the button has the focus
    evKeyUp,         // and came up
    evFocusLost,     // the focus went elsewhere
    evArrowReturned, // the click of a press on the arrow part has returned
    evMenuShown,     // the pull-down menu is about to be shown
    evMenuLoopEnded, // its loop has ended, by a press, a key or a choice
    evMenuTracked,   // the call that shows it has returned (or it never showed)
    evMenuCancelled, // the reset its loop's end posted has come
    evEnabledChanged,
    evHoverCheck, // the pointer may have moved without the button seeing it
    evDrawn,      // drawn enabled or disabled (a disabled parent counts)
    evSetDown,
    evLoadDown,  // Down read from the layout, applied when it is loaded
    evSetGroup,  // GroupIndex or AllowAllUp set
    evGroupDown, // another member of the group went down or changed AllowAllUp
    evLoaded,    // the stored layout has been read
};

// One input; each kind reads only the fields its comment names. Every field
// is 0 unless set: an event is quick to make.
struct TElButtonEvent {
    TElButtonEventKind Kind;
    // Where the pointer is: evPress, evMove, evRelease, evEnter, evMenuLoopEnded.
    TElButtonZone Zone = bzOff;
    // evKeyDown, evKeyUp.
    TElButtonKey Key = bkOther;
    TElKeyModifiers Modifiers = kmNone;
    // evPress, evRelease: the left button went down or up (not the right or
    // middle one); evMenuLoopEnded: the left button is held.
    bool LeftButton = false;
    // evRelease: the pointer is on the client area, its bottom row excluded.
    bool OnClient = false;
    // evPress, evMove, evEnter, evKeyDown, evEnabledChanged, evHoverCheck;
    // evDrawn: drawn disabled, also for a disabled parent.
    bool Disabled = false;
    // evKeyDown: the keyboard repeats a key held down.
    bool Repeated = false;
    // evKeyDown, evKeyUp: the button has the focus and can take it.
    bool Focused = false;
    // evKeyDown: a pull-down menu that pops up by itself is set.
    bool MenuReady = false;
    // evSetDown, evLoadDown; evGroupDown: the sender is down.
    bool Value = false;
    // evSetGroup: the new AllowAllUp and GroupIndex; evGroupDown: the sender's.
    bool AllowAllUp = false;
    int Group = 0;
};

// What the button is to do after a transition: a set of effects, carried out
// in the order of their values, which is the order every transition asks for
// them in. One asked for twice is done once: a second repaint would find
// nothing changed.
enum TElButtonEffect : uint16_t {
    efDownSound = 1 << 0,
    efUpSound = 1 << 1,
    // The glyph draws from the image list of the look: DisabledImages when
    // disabled, else the hot one or Images. The hot look is the one before
    // the hover check of the same transition.
    efImages = 1 << 2,
    efHotImages = 1 << 3,
    // A flat button asks the system whether the pointer is over it and is
    // told that it entered or left.
    efHoverCheck = 1 << 4,
    efRepaint = 1 << 5,
    efNotifyGroup = 1 << 6,    // the other members of the group hear of the button
    efPostMenuCancel = 1 << 7, // the reset comes once the menu's own loop has finished
    efEscape = 1 << 8,         // the form gets Escape as a dialog key
    efClick = 1 << 9,          // the click of the whole button
    efArrowClick = 1 << 10,    // the click of its arrow part
    // The arrow's click of a press; when it has returned the button is fed
    // evArrowReturned, so that the press is held while the click runs only
    // if no menu took it.
    efPressArrowClick = 1 << 11,
    efKeyEvents = 1 << 12, // not the button's key: the control's key events fire
};
using TElButtonEffects = unsigned;

// The ten flags that change one another, and the set-up they depend on.
struct TElPopupButtonState {
    TElButtonState State = bsUp;
    bool Down = false;              // held down: a switch that is on, or a group's member
    bool Dragging = false;          // a left press that began on the button (or a menu just closed)
    bool MouseInControl = false;    // the pointer is over the button (its main part)
    bool MouseInArrow = false;      // the pointer is over the arrow part
    bool ArrowPressed = false;      // the current left press began on the arrow part
    bool MenuShown = false;         // the pull-down menu opened; its reset has not come yet
    bool MenuLoopEnded = false;     // the shown menu's loop has ended
    bool MenuClosedOnArrow = false; // a press on the arrow part closed the menu
    bool SpacePressed = false;      // the space bar went down on the button

    // The set-up the transitions read. IsSwitch and UseArrow change nothing
    // else when they are set; AllowAllUp and GroupIndex change by events, since
    // the group hears of them.
    bool IsSwitch = false;
    bool AllowAllUp = false;
    bool UseArrow = false;
    int GroupIndex = 0;

    // The transition: changes the state by the event and tells what to do.
    TElButtonEffects Apply(const TElButtonEvent& Event);

    // Drawn pressed: held down as a switch, or pressed or held in a group.
    bool Pressed() const { return (Down && IsSwitch) || State == bsDown || State == bsExclusive; }
    // The pointer over either part.
    bool Hot() const { return MouseInControl || MouseInArrow; }
    // The glyph's hot pictures show: the pointer over the main part, or a press held.
    bool HotLook() const { return MouseInControl || Dragging; }
};
