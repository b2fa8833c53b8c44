#pragma once

// A child process that holds a file open for as long as the object lives, so that a test can ask
// whether another program has the file open. The child is killed and reaped when the object goes.

#include <string>
#include <sys/types.h>

class FChildHoldingFile
{
public:
    enum class EMode
    {
        Read,
        Write,
    };

    // The file is open in the child once the constructor returns; IsRunning() is false when the child
    // could not be started or could not open the file.
    FChildHoldingFile(const std::string& Path, EMode Mode);
    ~FChildHoldingFile();
    FChildHoldingFile(const FChildHoldingFile&) = delete;
    FChildHoldingFile& operator=(const FChildHoldingFile&) = delete;

    bool IsRunning() const { return Pid > 0; }

private:
    pid_t Pid = -1;
};
