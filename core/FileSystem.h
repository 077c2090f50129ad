#pragma once
// Files as wholes, and whether a path names a file or a folder.

#include <string>

// The whole file, or raises with the system's reason. A Path in the system's
// code page is named as given; one in wide characters (a name in any script)
// is named in UTF-8.
std::string ReadWholeFile(const std::string& Path);
std::string ReadWholeFile(const std::wstring& Path);
// Replaces the file's contents with Bytes, or raises with the system's reason.
void WriteWholeFile(const std::string& Path, const std::string& Bytes);
void WriteWholeFile(const std::wstring& Path, const std::string& Bytes);

// Path names an existing file (not a folder), or an existing folder.
bool FileExists(const std::wstring& Path);
bool FolderExists(const std::wstring& Path);
