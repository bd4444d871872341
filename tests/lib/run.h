// Runs a program as a child process with given arguments and standard input,
// and collects what it leaves behind.
#pragma once

#include <string>
#include <vector>

struct Outcome {
	int status = -1;  // exit status, or -1 when a signal ended the child
	int signal = 0;   // the signal that ended it, or 0
	std::string out;  // standard output, unless it went elsewhere
	std::string err;  // standard error
};

// Where a child's standard stream comes from or goes to: by default a file
// of the test's own, which holds the input or catches the output; or an open
// descriptor to hand over; or none at all.
enum : int { captured = -1, closed = -2 };

struct Streams {
	std::string in;         // standard input, when in_fd is captured
	int in_fd = captured;   // or a descriptor, or closed
	int out_fd = captured;  // likewise for standard output
};

// What CTest passes after the test framework's own options:
//   --program=PATH      the program under test
//   --launcher=WORD     put before it, such as wine (repeatable)
//   --windows           the program is the Windows build
//   --time=PATH         GNU time, which reports a child's peak memory
//   --objdump=PATH      the tool that reads the program's headers
//   --files=DIR         the run's folder, which every test's files go
//                       under (harness/run-folder.sh names it, and a Wine
//                       prefix in it, in the options of a ctest run's test)
//   --version=X.Y.Z     the project's version, which the program must carry
//   --source=DIR        the project's source tree
//   --native=PATH       the native program, beside a Windows one
//   --label=WORD        the build under test, where its tests' names share
//                       the run's folder with another's (aarch64)
//   --strace=PATH       strace, which fails one read or write
//   --windres=PATH      the tool that reads a PE file's resources as a script
//   --require-all       a test that lacks what it needs fails, not skips
struct Setup {
	std::vector<std::string> launcher;
	std::string program, time, objdump, files, version, source, native, label, strace, windres;
	bool windows = false, require_all = false;
};
extern Setup setup;

// The folder for the current test's files, ending in a slash, made on first
// use under the run's folder (or, without one, a folder of this process's
// own in the temporary folder). It is removed once the test has passed; a
// test that fails leaves it and says where it is.
std::string test_folder();

// Removes each passed test's folder; the test runner installs it.
void keep_only_failed_tests_files();

// The command that starts the program under test.
std::vector<std::string> program();

// Starts cmd followed by args and waits for it to end. The child starts with
// the default action for every signal, whatever the caller ignores. Its
// streams are files, which no process that it leaves behind can hold open
// for the test to wait on (Wine's helpers would a pipe); a test that needs a
// pipe makes it and hands its end over.
Outcome run(std::vector<std::string> cmd, const std::vector<std::string> &args,
            const Streams &io = {});

// Where a test cannot run here for want of a tool or a locale: skipped, and
// why; or, with --require-all, failed.
#define NEEDS(have, why)                      \
	if (!(have)) {                        \
		if (setup.require_all)        \
			FAIL() << (why);      \
		else                          \
			GTEST_SKIP() << (why); \
	}

// Runs the program under test.
Outcome scribe(const std::vector<std::string> &args, const Streams &io = {});
