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

// What the manual's examples write, as Registry Editor reads it: the page
// keeps to ASCII, and names the o with diaeresis of its second name by its
// code point, U+00F6.
const std::map<std::string, std::string> manual_scripts = {
    {"terminal.reg", "Windows Registry Editor Version 5.00\n\n"
                     "[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\Open Terminal here\\command]\n"
                     "@=\"wt.exe -d \\\"%V\\\"\"\n\n"},
    {"notes.reg", "Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\Notizen \u00f6ffnen\\command]\n"
                  "@=\"notepad.exe \\\"%V\\\\notes.txt\\\"\"\n\n"},
};

TEST_P(Shell, EveryExampleOfTheManualRuns) { run_examples(VERBSCRIBE_MANUAL, GetParam(), manual_scripts); }

INSTANTIATE_TEST_SUITE_P(Shells, Shell, testing::Values("dash", "bash"),
                         [](const auto &info) { return std::string(info.param); });

}  // namespace
