#pragma once
// What the kit says: lines of UTF-8 text to its standard output or error.

#include <string_view>

enum class TStream { Out, Err };

// Writes Text and a line break. A console is given wide characters, which it
// shows whatever its code page; a file or a pipe (the Linux wrapper's) gets
// UTF-8 with LF line ends.
void WriteLine(TStream Stream, std::string_view Text);
