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
	Headers h = headers(setup.program);
	auto expected = setup.windows ? std::set<std::string>{"KERNEL32.dll", "msvcrt.dll"}
	                              : std::set<std::string>{"libc.so.6"};
	// On ARM64 the stack protector's canary is a variable of the C library's
	// dynamic loader.
	if (h.format == "elf64-littleaarch64")
		expected.insert("ld-linux-aarch64.so.1");
	EXPECT_EQ(h.libraries, expected) << h.format;
}

}  // namespace
