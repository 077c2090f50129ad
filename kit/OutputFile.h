#pragma once
// A file written beside its final place under a temporary name and moved
// there only when complete: a failure leaves neither a half-written file nor
// a changed old one. Paths are UTF-8.

#include <string>

class TOutputFile {
public:
    // Raises with a clear reason when Target cannot be written: a folder that
    // is missing or not writable, a read-only file, a folder of that name.
    explicit TOutputFile(std::string Target);
    // Removes the temporary file unless it was committed.
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Where to write meanwhile: an empty file in the target's folder.
    const std::string& TempPath() const { return FTemp; }
    // Puts the written file in the target's place.
    void Commit();

private:
    std::string FTarget;
    std::string FTemp;
    bool FCommitted = false;
};
