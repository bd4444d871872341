// The READMEs' blocks, natively and under Wine: the README's and
// CONTRIBUTING.md's, and the manual page's examples.

#include "readme.h"

#include <gtest/gtest.h>

namespace {

TEST(Readme, EveryBlockRuns)
{
	run_blocks("README.md");
	run_blocks("CONTRIBUTING.md");
}

TEST(Manual, EveryExampleRuns) { run_examples(VERBSCRIBE_MANUAL); }

}  // namespace
