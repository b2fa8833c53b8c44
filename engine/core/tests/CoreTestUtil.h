#pragma once

// What the core tests share: the test support's text helpers and temporary folders.

#include "Containers/StringConv.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
