// The Windows README's blocks, under Wine alone: its cmd and batch lines,
// and the scripts they write, imported.

#include "readme.h"

#include <gtest/gtest.h>

namespace {

TEST(Readme, EveryBlockOfTheWindowsReadmeRuns) { run_blocks("packaging/README.windows.md"); }

}  // namespace
