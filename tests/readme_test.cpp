// The READMEs' blocks, natively and under Wine: the README's and
// CONTRIBUTING.md's.

#include "readme.h"

#include <gtest/gtest.h>

namespace {

TEST(Readme, EveryBlockRuns)
{
	run_blocks("README.md");
	run_blocks("CONTRIBUTING.md");
}

}  // namespace
