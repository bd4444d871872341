/*
 * Fills the shared setup from the command line, then runs the tests.
 */
#include "run.h"

#include <cstdio>
#include <string_view>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
	// GoogleTest takes its own options out of argv first; the loop below would refuse them as
	// unknown.
	testing::InitGoogleTest(&argc, argv);
	for (int i = 1; i < argc; i++) {
		std::string_view a = argv[i];
		// Given --time=x, the call for "--time=" stores x and returns true, which ends the &&
		// chain below.
		auto value = [&](std::string_view opt, std::string &to) {
			if (a.substr(0, opt.size()) != opt)
				return false;
			to = a.substr(opt.size());
			return true;
		};
		// Each --launcher= adds one word, in the order given; the other options that take a value
		// keep the last.
		std::string word;
		if (a == "--windows")
			setup.windows = true;
		else if (a == "--require-all")
			setup.require_all = true;
		else if (value("--launcher=", word))
			setup.launcher.push_back(word);
		else if (!value("--program=", setup.program) && !value("--time=", setup.time) &&
		         !value("--objdump=", setup.objdump) && !value("--files=", setup.files) &&
		         !value("--version=", setup.version) && !value("--source=", setup.source) &&
		         !value("--native=", setup.native) && !value("--label=", setup.label) &&
		         !value("--strace=", setup.strace) && !value("--windres=", setup.windres)) {
			std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
			return 2;
		}
	}
	keep_only_failed_tests_files();
	return RUN_ALL_TESTS();
}
