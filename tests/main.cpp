/*
 * Reads the options that Google Test leaves over into setup, then runs the tests; an unknown
 * option ends the run with status 2 before any test.
 */
#include "run.h"

#include <string_view>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
	testing::InitGoogleTest(&argc, argv);
	for (int i = 1; i < argc; i++) {
		std::string_view a = argv[i];
		// An option with an empty value counts as unknown.
		auto value = [&](std::string_view opt) {
			return a.substr(0, opt.size()) == opt ? a.substr(opt.size()) : std::string_view();
		};
		if (auto v = value("--program="); !v.empty())
			setup.program = v;
		else if (auto v = value("--launcher="); !v.empty())
			setup.launcher.emplace_back(v);
		else if (auto v = value("--peakrss="); !v.empty())
			setup.peakrss = v;
		else {
			std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
			return 2;
		}
	}
	return RUN_ALL_TESTS();
}
