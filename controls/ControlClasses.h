#pragma once
// The button classes that a stored layout may name.

// Registers TElPopupButton and TVESKHyperGraphicButton with the layout reader.
void RegisterControlClasses();
