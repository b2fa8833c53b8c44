#pragma once

// Small real trees for the file and folder operations; the platform files that stand in front of the
// real one come from the shared test support.

#include "Containers/String.h"
#include "TestSupport/FileLayerDoubles.h"
#include "TestSupport/ScopedEnvironment.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A temporary folder per test with the helpers that build and read back what the operations touch
// (the bytes of a file come back through the shared ReadBytes).
class CairnboxFileTest : public testing::Test
{
protected:
    // Root/Relative, written with exactly Mode (the mode bits decide read-only, as root too).
    std::string File(const std::string& Relative, const std::string& Contents, unsigned Mode = 0644) const;
    std::string Folder(const std::string& Relative) const;
    std::string Link(const std::string& Relative, const std::string& Target) const;
    std::string Path(const std::string& Relative) const { return Temp.Root() + "/" + Relative; }

    static bool Exists(const std::string& FullPath); // without following a final link
    static bool IsReadOnlyMode(const std::string& FullPath);
    // Every entry below FullPath (relative, sorted), links not followed.
    static std::vector<std::string> Entries(const std::string& FullPath);

    FTempFolder Temp{"cairnbox-files"};
};
