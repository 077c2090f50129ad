#pragma once
// Pictures decoded by the platform's own imaging component (windowscodecs.dll),
// loaded from the system folder when the first picture is decoded: a program
// that decodes none never loads it.

#include <string>

#include "framework/Graphics.h"

// Decodes the first frame of a picture file's bytes (JPEG, PNG, or any format
// the platform reads) into straight-alpha pixels. Source names the picture in
// messages (a file, a resource). Raises when the bytes are no picture the
// platform reads, a JPEG picture is cut short or damaged, or the picture is
// too large to hold.
TPixels DecodePicture(const std::string& Bytes, const std::string& Source);

// Whether some pixel of Picture is not fully opaque.
bool HasTransparency(const TPixels& Picture);
