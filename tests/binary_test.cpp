// What the built program asks of the system when it starts.

#include "headers.h"
#include "run.h"

#include <set>

#include <gtest/gtest.h>

namespace {

// Nothing of the C++ runtime, nor of the compiler's: the program starts as a
// C program does, and the Windows build runs without DLLs of its own.
TEST(Binary, LinksOnlyTheSystemsCLibrary)
{
	auto expected = setup.windows ? std::set<std::string>{"KERNEL32.dll", "msvcrt.dll"}
	                              : std::set<std::string>{"libc.so.6"};
	EXPECT_EQ(headers(setup.program).libraries, expected);
}

}  // namespace
