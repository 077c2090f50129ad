#pragma once
// Pictures saved as PNG through the platform's imaging component.

#include <string>

struct TPixels;

// Writes Picture to Path (UTF-8), or raises with the reason.
void WritePng(const std::string& Path, const TPixels& Picture);
