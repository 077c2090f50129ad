#pragma once
// The framework's classes that a stored layout may name.

// Registers TPanel, TImage, TImageList and TLabel with the layout reader,
// and the icon class with the picture loader (TPicture).
void RegisterFrameworkClasses();
// Registers TPopupMenu and TMenuItem. Apart, so that a program whose layouts
// have no menus (the launcher) carries neither their making nor their
// property tables.
void RegisterMenuClasses();
