#pragma once
// The framework's classes that a stored layout may name.

// Registers TPanel, TImage and TLabel with the layout reader.
void RegisterFrameworkClasses();
