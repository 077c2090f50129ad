#pragma once
// The button classes that a stored layout may name.

// Registers TElPopupButton and TVESKHyperGraphicButton with the layout reader.
void RegisterControlClasses();
// Registers what the buttons use beside them: TElSoundMap, TElImageForm,
// TElHook and TElFill; apart, as the menus are (framework/FrameworkClasses.h).
void RegisterControlExtraClasses();
