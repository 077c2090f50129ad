// The popup button's states without a window: where a point lies on a
// button, each transition from a state by an event to a state with its
// effects, and a story of the pull-down menu act by act. States and effects
// are written as the names of what is set.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ElPopBtnState.h"

namespace {

using TState = TElPopupButtonState;

// The button is 100 by 25 in every case, so with an arrow 13 wide the arrow part starts at x = 100
// - 13 = 87: x 86 is still the body, 87 through 99 the arrow, and 100 is off. Rows 0 through 25
// count as on the button, so y = 25 is the arrow at x = 99 while y = 26 and y = -1 are off. An
// arrow width of 0 leaves the whole width to the body, and one of 100 makes even x = 0 the arrow.
TEST(ElButtonZone, TheArrowPartIsTheDrawnWidthAtTheRightEdge) {
    // One point, the arrow width to test it with, and the zone expected there.
    const struct {
        int X, Y, ArrowWidth;
        TElButtonZone Zone;
    } cases[] = {
        {0, 0, 13, bzMain},   {-1, 5, 13, bzOff},  {86, 5, 13, bzMain},   {87, 5, 13, bzArrow},
        {99, 5, 13, bzArrow}, {100, 5, 13, bzOff}, {99, 25, 13, bzArrow}, // the row below counts
        {50, 26, 13, bzOff},  {50, -1, 13, bzOff}, {99, 5, 0, bzMain},    {0, 5, 100, bzArrow},
    };
    // The message names the point and the width, since a failure inside the loop would otherwise
    // show only the two zones.
    for (const auto& c : cases)
        EXPECT_EQ(ButtonZoneAt(c.X, c.Y, 100, 25, c.ArrowWidth), c.Zone)
            << c.X << "," << c.Y << " arrow " << c.ArrowWidth;
}

// Position i is the name of TElButtonState value i: StateOf casts the index to the enum and
// Describe indexes by the enum, so this order must follow the enum's.
const char* const StateNames[] = {"bsUp", "bsDisabled", "bsDown", "bsExclusive", "bsArrowDown"};
// Pointers to the boolean members of the state. FlagNames holds the word for each at the same
// index, and Describe lists set flags in this order, so the order of words in a step's text does
// not matter.
bool TState::*const Flags[] = {
    &TState::Down,         &TState::Dragging,  &TState::MouseInControl, &TState::MouseInArrow,
    &TState::ArrowPressed, &TState::MenuShown, &TState::MenuLoopEnded,  &TState::MenuClosedOnArrow,
    &TState::SpacePressed, &TState::IsSwitch,  &TState::AllowAllUp,     &TState::UseArrow};
const char* const FlagNames[] = {"Down",       "Drag",   "In",        "InArrow",
                                 "ArrowPress", "Shown",  "LoopEnded", "ClosedOnArrow",
                                 "Space",      "Switch", "AllUp",     "Arrow"};
// Word i stands for bit 1 << i of TElButtonEffects, in both EffectsOf and Describe, so the 13
// names use bits 0 to 12.
const char* const EffectNames[] = {"DownSound",  "UpSound", "Images",      "HotImages",
                                   "HoverCheck", "Repaint", "NotifyGroup", "PostMenuCancel",
                                   "Escape",     "Click",   "ArrowClick",  "PressArrowClick",
                                   "KeyEvents"};

// Returns the position of Name in a fixed array of names, or -1 when it is absent; std::find
// compares each C string with the std::string by content.
template <size_t N> int IndexOf(const char* const (&Names)[N], const std::string& Name) {
    const auto at = std::find(Names, Names + N, Name);
    return at == Names + N ? -1 : int(at - Names);
}

// "bsDown Drag In Group1": the drawn state (none: up), the flags set (by their
// names above, which stand for the fields in the same place) and the group.
TState StateOf(const std::string& Text) {
    TState s;
    std::istringstream words(Text);
    // Reads the text a word at a time. A state word replaces the drawn state, so the last one
    // wins, and a flag word only sets its field and never clears it. An unknown word records a
    // non-fatal failure and reading goes on.
    for (std::string w; words >> w;)
        if (const int state = IndexOf(StateNames, w); state >= 0)
            s.State = TElButtonState(state);
        else if (const int flag = IndexOf(FlagNames, w); flag >= 0)
            s.*Flags[flag] = true;
        else if (w == "Group1")
            s.GroupIndex = 1;
        else
            ADD_FAILURE() << "no such flag: " << w;
    return s;
}

// Renders a state in one fixed form: the state name, then each set flag in Flags order, then the
// group. Two states therefore compare equal as strings when these fields agree, and a failure
// prints both as words; for example StateOf("In bsDown Drag") describes as "bsDown Drag In".
std::string Describe(const TState& S) {
    std::string text = StateNames[S.State];
    for (size_t i = 0; i < std::size(Flags); ++i)
        if (S.*Flags[i])
            text += std::string(" ") + FlagNames[i];
    // A group index of 0 adds nothing, so the empty text describes as "bsUp".
    return S.GroupIndex ? text + " Group" + std::to_string(S.GroupIndex) : text;
}

// Turns a list of effect words into their bit set; the empty text gives no effects at all.
TElButtonEffects EffectsOf(const std::string& Text) {
    TElButtonEffects set = 0;
    std::istringstream words(Text);
    for (std::string w; words >> w;) {
        // An unknown word is reported here, by its text.
        EXPECT_GE(IndexOf(EffectNames, w), 0) << w;
        set |= 1u << IndexOf(EffectNames, w);
    }
    return set;
}

// Scans the low 16 bits, so a set bit beyond the 13 named ones still shows, as "?", and makes the
// comparison in Check fail. Each name carries a leading space, so bits 0 and 5 give " DownSound
// Repaint".
std::string Describe(TElButtonEffects Set) {
    std::string text;
    for (unsigned i = 0; i < 16; ++i)
        if (Set & (1u << i))
            text += std::string(" ") + (i < std::size(EffectNames) ? EffectNames[i] : "?");
    return text;
}

// Events as the button makes them.
TElButtonEvent Press(TElButtonZone Zone, bool Left = true, bool Disabled = false) {
    // Each helper fills only the fields its event reads. With designated initializers the rest
    // take their default member initializers or are zeroed, and the named fields must appear in
    // TElButtonEvent's declaration order.
    return {.Kind = evPress, .Zone = Zone, .LeftButton = Left, .Disabled = Disabled};
}
TElButtonEvent Move(TElButtonZone Zone, bool Disabled = false) {
    return {.Kind = evMove, .Zone = Zone, .Disabled = Disabled};
}
// The steps pass OnClient false for a release on the row below the client area and for releases
// off the button.
TElButtonEvent Release(TElButtonZone Zone, bool OnClient = true, bool Left = true) {
    return {.Kind = evRelease, .Zone = Zone, .LeftButton = Left, .OnClient = OnClient};
}
TElButtonEvent Enter(TElButtonZone Zone, bool Disabled = false) {
    return {.Kind = evEnter, .Zone = Zone, .Disabled = Disabled};
}
// Focused is true by default. The "space, not focused" step builds its event by hand so that
// Focused stays false, and the key then passes on as KeyEvents.
TElButtonEvent Key(TElButtonEventKind Kind, TElButtonKey Key, TElKeyModifiers Modifiers = kmNone,
                   bool Repeated = false, bool Focused = true) {
    return {
        .Kind = Kind, .Key = Key, .Modifiers = Modifiers, .Repeated = Repeated, .Focused = Focused};
}
// The Down key. With Alt, on an enabled button with an arrow part and MenuReady set, the steps
// expect ArrowClick; if any of these is missing, or without Alt, the key passes on as KeyEvents.
TElButtonEvent Down(TElKeyModifiers Modifiers, bool MenuReady = true, bool Disabled = false) {
    return {.Kind = evKeyDown,
            .Key = bkDown,
            .Modifiers = Modifiers,
            .Disabled = Disabled,
            .MenuReady = MenuReady};
}
// Zone is where the pointer was when the menu's loop ended, and LeftHeld tells whether the left
// button was down. In the steps only a held button over the arrow adds ClosedOnArrow.
TElButtonEvent LoopEnded(TElButtonZone Zone, bool LeftHeld) {
    return {.Kind = evMenuLoopEnded, .Zone = Zone, .LeftButton = LeftHeld};
}
// evSetDown, evLoadDown, evSetGroup and evGroupDown.
TElButtonEvent Set(TElButtonEventKind Kind, bool Value, int Group = 0, bool AllowAllUp = false) {
    // Of(evSetDown) gives Value false, which the steps use to set a button up. Group 0 with
    // evSetGroup takes the button out of its group.
    return {.Kind = Kind, .Value = Value, .AllowAllUp = AllowAllUp, .Group = Group};
}
// For events that carry nothing but their kind and whether the button is disabled.
TElButtonEvent Of(TElButtonEventKind Kind, bool Disabled = false) {
    return {.Kind = Kind, .Disabled = Disabled};
}

// From is read only by the transition test; an act of a story leaves it empty and starts where the
// one before left off. To and Effects are word lists for StateOf and EffectsOf.
struct TStep {
    const char* Name;
    const char* From;
    TElButtonEvent Event;
    const char* To;
    const char* Effects;
};

// Applies the event to S in place, so Tell can chain calls, then compares the state and the
// returned effects as described strings. SCOPED_TRACE puts the step's name on any failure.
void Check(const TStep& Step, TState& S) {
    SCOPED_TRACE(Step.Name);
    const TElButtonEffects effects = S.Apply(Step.Event);
    EXPECT_EQ(Describe(S), Describe(StateOf(Step.To)));
    EXPECT_EQ(Describe(effects), Describe(EffectsOf(Step.Effects)));
}

// What a left press on the body leaves, as the first transition shows; it is the start of most
// moves and releases.
const char* const Held = "bsDown Drag In";

// Grouped by the event that drives them; a step's effects are only those returned by that one call
// to Apply.
TEST(ElPopupButtonState, EachTransitionFromItsState) {
    const TStep steps[] = {
        // Presses.
        {"on the body", "", Press(bzMain), Held, "DownSound Repaint"},
        {"on a held-down body", "bsExclusive Down Group1", Press(bzMain),
         "bsExclusive Down Drag In Group1", ""},
        {"on the arrow", "Arrow", Press(bzArrow), "bsArrowDown ArrowPress Arrow",
         "DownSound Repaint PressArrowClick"},
        {"the one that closed the menu", "ClosedOnArrow Arrow", Press(bzArrow), "Arrow",
         "DownSound"},
        {"by the right button", "ArrowPress ClosedOnArrow", Press(bzMain, false), "", ""},
        {"on a disabled button", "ArrowPress", Press(bzMain, true, true), "", ""},
        {"its arrow's click returned", "bsArrowDown ArrowPress", Of(evArrowReturned),
         "bsArrowDown Drag ArrowPress", ""},
        {"a menu holds the press itself", "Shown", Of(evArrowReturned), "Shown", ""},
        // Moves.
        {"dragged off", Held, Move(bzOff), "Drag In", "UpSound HoverCheck Repaint"},
        {"dragged off a disabled button", Held, Move(bzOff, true), "Drag", "UpSound Repaint"},
        {"dragged back", "Drag", Move(bzMain), "bsDown Drag", "DownSound HoverCheck Repaint"},
        {"dragged onto the arrow", "bsDown Drag Arrow", Move(bzArrow), "bsArrowDown Drag Arrow",
         "HoverCheck Repaint"},
        {"dragged off the arrow", "bsArrowDown Drag InArrow Arrow", Move(bzOff), "Drag Arrow",
         "UpSound HoverCheck Repaint"},
        {"held down, dragged off", "bsExclusive Down Drag", Move(bzOff), "bsExclusive Down Drag",
         ""},
        {"hover onto the arrow", "In Arrow", Move(bzArrow), "InArrow Arrow", "Repaint"},
        {"hover off a button with an arrow", "In Arrow", Move(bzOff), "Arrow", "Repaint"},
        {"hover without an arrow", "", Move(bzMain), "", ""},
        // Releases.
        {"on the body", Held, Release(bzMain), "In", "UpSound Repaint Click"},
        {"on the row below", Held, Release(bzMain, false), "", "UpSound Images Repaint Click"},
        {"off", "Drag", Release(bzOff, false), "", "UpSound Images Repaint"},
        {"without a press", "In", Release(bzMain), "In", ""},
        {"of the right button", Held, Release(bzMain, true, false), Held, ""},
        {"of the arrow's press", "bsArrowDown Drag ArrowPress Arrow", Release(bzArrow),
         "In ArrowPress Arrow", "UpSound Repaint"},
        {"of the body's press on the arrow", "bsArrowDown Drag Arrow", Release(bzArrow), "In Arrow",
         "UpSound Repaint ArrowClick"},
        {"on the arrow of an open menu", "Drag Shown Arrow", Release(bzArrow), "In Shown Arrow",
         "UpSound Repaint"},
        {"of a switch", "bsDown Drag Switch", Release(bzMain), "bsDown Down In Switch",
         "DownSound Repaint Click"},
        {"of a switch, off it", "bsDown Down Drag Switch", Release(bzOff, false), "Switch",
         "UpSound Images Repaint"},
        {"of a switch's arrow", "bsArrowDown Drag ArrowPress Switch Arrow", Release(bzArrow),
         "In ArrowPress Switch Arrow", "UpSound Repaint"},
        {"of a group member", "bsDown Drag Group1", Release(bzMain), "bsExclusive Down Group1",
         "DownSound Repaint NotifyGroup Click"},
        {"of the down member", "bsExclusive Down Drag Group1", Release(bzMain),
         "bsExclusive Down Group1", "Repaint Click"},
        {"of the down member, all may be up", "bsExclusive Down Drag AllUp Group1", Release(bzMain),
         "AllUp Group1", "UpSound Repaint Click"},
        {"of a group member, off it", "bsDown Drag Group1", Release(bzOff), "Group1", "Repaint"},
        // Hover.
        {"entering", "", Enter(bzMain), "In", "HotImages Repaint"},
        {"entering on the arrow", "Arrow", Enter(bzArrow), "InArrow Arrow", "Images Repaint"},
        {"entering a disabled button", "", Enter(bzMain, true), "", "Images Repaint"},
        {"leaving", "In InArrow", Of(evLeave), "", "Images Repaint"},
        {"leaving while held", Held, Of(evLeave), "bsDown Drag", "HotImages Repaint"},
        // Keys.
        {"space", "", Key(evKeyDown, bkSpace), "bsDown Space", "DownSound Repaint"},
        {"space repeating", "bsDown Space", Key(evKeyDown, bkSpace, kmNone, true), "bsDown Space",
         ""},
        {"space on a pressed button", "bsDown", Key(evKeyDown, bkSpace), "bsDown Space", ""},
        {"Ctrl+Space", "", Key(evKeyDown, bkSpace, kmOther), "", "KeyEvents"},
        {"space, not focused", "", {.Kind = evKeyDown, .Key = bkSpace}, "", "KeyEvents"},
        {"space let go", "bsDown Space", Key(evKeyUp, bkSpace), "", "UpSound Repaint Click"},
        {"space let go with Shift", "bsDown Space", Key(evKeyUp, bkSpace, kmOther), "", "Repaint"},
        {"space let go, pressed elsewhere", "bsDown", Key(evKeyUp, bkSpace), "bsDown", ""},
        {"another key let go", "bsDown Space", Key(evKeyUp, bkEnter), "bsDown Space", ""},
        {"Enter", "", Key(evKeyDown, bkEnter), "", "UpSound Repaint Click"},
        {"Enter on a switch", "Switch", Key(evKeyDown, bkEnter), "bsDown Down Switch",
         "Repaint Click"},
        {"Enter on the down member", "bsExclusive Down Group1", Key(evKeyDown, bkEnter),
         "bsExclusive Down Group1", "Repaint Click"},
        {"Enter repeating", "", Key(evKeyDown, bkEnter, kmNone, true), "", ""},
        {"Escape", "", Key(evKeyDown, bkEscape), "", "Escape"},
        {"Escape repeating", "", Key(evKeyDown, bkEscape, kmNone, true), "", ""},
        {"Shift+Escape", "", Key(evKeyDown, bkEscape, kmOther), "", "KeyEvents"},
        {"Alt+Down", "Arrow", Down(kmAlt), "Arrow", "ArrowClick"},
        {"Alt+Down without a menu", "Arrow", Down(kmAlt, false), "Arrow", "KeyEvents"},
        {"Alt+Down without an arrow", "", Down(kmAlt), "", "KeyEvents"},
        {"Alt+Down, disabled", "Arrow", Down(kmAlt, true, true), "Arrow", "KeyEvents"},
        {"Down", "Arrow", Down(kmNone), "Arrow", "KeyEvents"},
        {"focus lost, space down", "bsDown Space", Of(evFocusLost), "", "Repaint"},
        {"focus lost", "bsDown", Of(evFocusLost), "bsDown", "Repaint"},
        // The pull-down menu.
        {"shown", "LoopEnded", Of(evMenuShown), "Shown", ""},
        {"closed by a press on the arrow", "Shown Arrow", LoopEnded(bzArrow, true),
         "Drag Shown LoopEnded ClosedOnArrow Arrow", "PostMenuCancel"},
        {"closed by a key over the arrow", "Shown Arrow", LoopEnded(bzArrow, false),
         "Drag Shown LoopEnded Arrow", "PostMenuCancel"},
        {"closed by a press on the body", "Shown", LoopEnded(bzMain, true), "Drag Shown LoopEnded",
         "PostMenuCancel"},
        {"tracked after its loop", "Shown LoopEnded", Of(evMenuTracked), "Shown LoopEnded", ""},
        {"never shown", "bsArrowDown ArrowPress Shown", Of(evMenuTracked), "ArrowPress",
         "Images Repaint"},
        {"reset", "bsArrowDown Drag In InArrow Shown LoopEnded", Of(evMenuCancelled), "LoopEnded",
         "Images Repaint"},
        // The system's notifications.
        {"disabled under the pointer", "In", Of(evEnabledChanged, true), "", "HotImages Repaint"},
        {"enabled", "", Of(evEnabledChanged), "", "Images HoverCheck Repaint"},
        {"hover checked, disabled", "In", Of(evHoverCheck, true), "", ""},
        {"hover checked", "In", Of(evHoverCheck), "In", "HoverCheck"},
        {"drawn disabled", Held, Of(evDrawn, true), "bsDisabled In", ""},
        {"drawn enabled again", "bsDisabled", Of(evDrawn), "", ""},
        {"drawn enabled again, held down", "bsDisabled Down Group1", Of(evDrawn),
         "bsExclusive Down Group1", ""},
        {"drawn enabled again, a switch on", "bsDisabled Down Switch", Of(evDrawn), "Down Switch",
         ""},
        // Down, groups and loading.
        {"a plain button set down", "", Set(evSetDown, true), "", "UpSound Repaint"},
        {"a switch set down", "Switch", Set(evSetDown, true), "bsDown Down Switch",
         "DownSound Repaint"},
        {"a switch set down again", "bsDown Down Switch", Set(evSetDown, true),
         "bsDown Down Switch", "DownSound Repaint"},
        {"a member set down", "Group1", Set(evSetDown, true), "bsExclusive Down Group1",
         "DownSound Repaint NotifyGroup"},
        {"a switch set up", "bsDown Down Switch", Of(evSetDown), "Switch", "UpSound Repaint"},
        {"the down member set up", "bsExclusive Down Group1", Of(evSetDown),
         "bsExclusive Down Group1", ""},
        {"down while loading", "Group1", Set(evLoadDown, true), "Down Group1", ""},
        {"loaded down", "Down Group1", Of(evLoaded), "bsExclusive Down Group1",
         "DownSound Repaint NotifyGroup"},
        {"loaded up", "bsDown", Of(evLoaded), "bsDown", ""},
        {"a group set", "", Set(evSetGroup, false, 1), "Group1", "NotifyGroup"},
        {"AllowAllUp set", "Group1", Set(evSetGroup, false, 1, true), "AllUp Group1",
         "NotifyGroup"},
        {"the same group set", "Group1", Set(evSetGroup, false, 1), "Group1", ""},
        {"no group set", "Group1", Of(evSetGroup), "", ""},
        {"another member down", "bsExclusive Down Group1", Set(evGroupDown, true, 1, true),
         "AllUp Group1", "UpSound Repaint"},
        {"another member's AllUp", "bsExclusive Down AllUp Group1", Set(evGroupDown, false, 1),
         "bsExclusive Down Group1", ""},
        {"another group's member down", "bsExclusive Down Group1", Set(evGroupDown, true, 2, true),
         "bsExclusive Down Group1", ""},
    };
    for (const TStep& step : steps) {
        // A fresh state parsed from each step's From text, so no step depends on another and each
        // can be read or reordered alone.
        TState s = StateOf(step.From);
        Check(step, s);
    }
}

// Acts in a row, each from where the one before left the button.
void Tell(const char* From, const std::vector<TStep>& Story) {
    // One state is carried through every act, and the acts' own From texts are never parsed.
    TState s = StateOf(From);
    for (const TStep& step : Story)
        Check(step, s);
}

// A press on the arrow part opens the menu; a press on the arrow closes it
// without opening it again, and only the next press opens it.
TEST(ElPopupButtonState, TheArrowsMenuOpensOnceAndClosesOnTheArrow) {
    // Where the press that ends the menu leaves the button. Neither the menu's call returning nor
    // the arrow's click returning changes it. The reset then clears the drawn state, Drag and
    // Shown, but keeps ArrowPress, LoopEnded and ClosedOnArrow.
    const char* const closed = "bsArrowDown Drag ArrowPress Shown LoopEnded ClosedOnArrow Arrow";
    // After the reset, the awaited press clears ClosedOnArrow and ArrowPress and sounds but sends
    // no PressArrowClick, and its release does nothing. Only the press after that raises
    // PressArrowClick again, with LoopEnded still set throughout.
    Tell("Arrow",
         {
             {"press on the arrow", "", Press(bzArrow), "bsArrowDown ArrowPress Arrow",
              "DownSound Repaint PressArrowClick"},
             {"its click shows the menu", "", Of(evMenuShown), "bsArrowDown ArrowPress Shown Arrow",
              ""},
             {"a press on the arrow closes it", "", LoopEnded(bzArrow, true), closed,
              "PostMenuCancel"},
             {"the menu's call returns", "", Of(evMenuTracked), closed, ""},
             {"so does the click", "", Of(evArrowReturned), closed, ""},
             {"the reset comes", "", Of(evMenuCancelled),
              "ArrowPress LoopEnded ClosedOnArrow Arrow", "Images Repaint"},
             {"the closing press comes", "", Press(bzArrow), "LoopEnded Arrow", "DownSound"},
             {"and its release", "", Release(bzArrow), "LoopEnded Arrow", ""},
             {"the next press opens it", "", Press(bzArrow),
              "bsArrowDown ArrowPress LoopEnded Arrow", "DownSound Repaint PressArrowClick"},
         });
}

} // namespace
