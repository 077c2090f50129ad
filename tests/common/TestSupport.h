#pragma once
// Helpers the tests share.

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the test.

#include <windows.h>

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending in a backslash.
    const std::string& Path() const { return FPath; }
    // Writes Bytes to a file below the folder, making the folders on its way.
    std::string Write(const std::string& Relative, const std::string& Bytes) const;
    std::string MakeFolder(const std::string& Relative) const;

private:
    std::string FPath;
};

// Removes a folder and all it holds.
void RemoveTree(const std::string& Path);
// The folder of the running test program, ending in a backslash.
std::string TestProgramFolder();

// GDI objects the process holds now. The platform's own counter is not
// available everywhere, so the handle table is probed by index.
int GdiObjectCount();
