// The READMEs' blocks, natively and under Wine: the README's and
// CONTRIBUTING.md's, and the manual page's examples.

#include "readme.h"

#include <gtest/gtest.h>

namespace {

// A block marked sh runs in a POSIX sh, dash as Debian's /bin/sh is, and in
// bash: what a user's login shell may be.
class Shell : public testing::TestWithParam<const char *> {};

TEST_P(Shell, EveryBlockOfTheReadmesRuns)
{
	run_blocks("README.md", GetParam());
	run_blocks("CONTRIBUTING.md", GetParam());
}

TEST_P(Shell, EveryExampleOfTheManualRuns) { run_examples(VERBSCRIBE_MANUAL, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Shells, Shell, testing::Values("dash", "bash"),
                         [](const auto &info) { return std::string(info.param); });

}  // namespace
