#pragma once

// What the core tests share: the test support's text helpers and temporary folders, and the real
// platform file.

#include "Containers/StringConv.h"
#include "HAL/PlatformFile.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

inline IPlatformFile& PlatformFile()
{
    return FPlatformFileManager::Get().GetPlatformFile();
}
