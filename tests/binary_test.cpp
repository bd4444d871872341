// What the built program asks of the system when it starts.

#include "run.h"

#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// The shared libraries that a program names, as objdump -p lists them: the
// NEEDED entries of an ELF file, the DLL names of a PE file.
std::set<std::string> libraries(const std::string &objdump)
{
	std::set<std::string> names;
	std::istringstream in(objdump);
	for (std::string line; std::getline(in, line);) {
		std::istringstream words(line);
		std::string first, second, third;
		words >> first >> second >> third;
		if (first == "NEEDED")
			names.insert(second);
		else if (first == "DLL" && second == "Name:")
			names.insert(third);
	}
	return names;
}

// Nothing of the C++ runtime, nor of the compiler's: the program starts as a
// C program does, and the Windows build runs without DLLs of its own.
TEST(Binary, LinksOnlyTheSystemsCLibrary)
{
	Outcome r = run({setup.objdump}, {"-p", setup.program});
	ASSERT_EQ(r.status, 0) << r.err;
	auto expected = setup.windows ? std::set<std::string>{"KERNEL32.dll", "msvcrt.dll"}
	                              : std::set<std::string>{"libc.so.6"};
	EXPECT_EQ(libraries(r.out), expected);
}

}  // namespace
