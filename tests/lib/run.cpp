/*
 * Runs a child process to its end with its streams in temporary files, and manages the folder each
 * test writes to. run does the spawning, and scribe calls it with the launcher and program that
 * setup names. test_folder makes a folder on first use and remembers it in current_folder;
 * FolderKeeper removes or keeps it when the test ends and clears the path for the next test.
 */
#include "run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char **environ;

namespace {

// Reads errno, so nothing that may change it can come between the failed call and this one.
[[noreturn]] void fail(const char *what)
{
	throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A file of no name, which goes when it is closed.
struct File {
	FILE *f = std::tmpfile();
	File()
	{
		if (!f)
			fail("tmpfile");
	}
	~File() { std::fclose(f); }
	File(const File &) = delete;
	File &operator=(const File &) = delete;
	int fd() const { return fileno(f); }
	std::string read() const
	{
		std::string s;
		// The child's descriptor shares this file's offset, which its writes leave at the end.
		std::rewind(f);
		char buf[1 << 16];
		for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
			s.append(buf, n);
		return s;
	}
};

void attach(posix_spawn_file_actions_t &fa, int fd, int target, const File &file)
{
	if (fd == closed)
		posix_spawn_file_actions_addclose(&fa, target);
	else
		posix_spawn_file_actions_adddup2(&fa, fd == captured ? file.fd() : fd, target);
}

}  // namespace

Setup setup;

std::vector<std::string> program()
{
	if (setup.program.empty())
		throw std::runtime_error("no --program=PATH to test");
	// A copy, so that the shared launcher does not grow with each call.
	auto cmd = setup.launcher;
	cmd.push_back(setup.program);
	return cmd;
}

Outcome run(std::vector<std::string> cmd, const std::vector<std::string> &args,
            const Streams &io)
{
	cmd.insert(cmd.end(), args.begin(), args.end());
	// These pointers lead into cmd's strings, so cmd must not change from here until the spawn.
	std::vector<char *> argv;
	for (auto &a : cmd)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	File in, out, err;
	if (io.in_fd == captured) {
		// The flush moves the input from this process's buffer to the file, where the child can
		// read it; the rewind then keeps the child from starting at its end.
		if (std::fwrite(io.in.data(), 1, io.in.size(), in.f) != io.in.size() || std::fflush(in.f) != 0)
			fail("writing the input");
		std::rewind(in.f);
	}
	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	attach(fa, io.in_fd, 0, in);
	attach(fa, io.out_fd, 1, out);
	attach(fa, captured, 2, err);

	posix_spawnattr_t attr;
	posix_spawnattr_init(&attr);
	sigset_t all, none;
	// Ignored and blocked signals pass on to a new program. The two flags below are what make
	// these sets take effect.
	sigfillset(&all);
	sigemptyset(&none);
	posix_spawnattr_setsigdefault(&attr, &all);
	posix_spawnattr_setsigmask(&attr, &none);
	posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

	pid_t pid;
	int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&fa);
	posix_spawnattr_destroy(&attr);
	if (rc != 0) {
		// posix_spawnp returns its error number instead of setting errno, which fail reads.
		errno = rc;
		fail(argv[0]);
	}
	int st = 0;
	// A signal caught here may interrupt the wait, which is then taken up again.
	while (waitpid(pid, &st, 0) < 0)
		if (errno != EINTR)
			fail("waitpid");

	Outcome r;
	r.out = out.read();
	r.err = err.read();
	// An exit with 2 gives status 2 and signal 0; a kill by signal 9 gives status -1 and signal 9.
	if (WIFEXITED(st))
		r.status = WEXITSTATUS(st);
	else if (WIFSIGNALED(st))
		r.signal = WTERMSIG(st);
	return r;
}

Outcome scribe(const std::vector<std::string> &args, const Streams &io)
{
	return run(program(), args, io);
}

namespace {

std::filesystem::path current_folder;

class FolderKeeper : public testing::EmptyTestEventListener {
	void OnTestEnd(const testing::TestInfo &t) override
	{
		if (current_folder.empty())
			return;
		if (t.result()->Failed())
			std::printf("This test's files are kept in %s\n", current_folder.c_str());
		else
			std::filesystem::remove_all(current_folder);
		current_folder.clear();
	}
	void OnTestProgramEnd(const testing::UnitTest &) override
	{
		// A folder of this process's own goes too, unless a failed test's
		// files are still in it.
		if (own) {
			// remove does not delete a folder that still has files, and the error code keeps that
			// from throwing.
			std::error_code ec;
			std::filesystem::remove(setup.files, ec);
		}
	}

public:
	bool own = false;
};

FolderKeeper *keeper;

}  // namespace

void keep_only_failed_tests_files()
{
	// The listener list takes ownership of the keeper and deletes it.
	keeper = new FolderKeeper;
	testing::UnitTest::GetInstance()->listeners().Append(keeper);
}

std::string test_folder()
{
	if (!current_folder.empty())
		return current_folder.string() + "/";
	if (setup.files.empty()) {
		// mkdtemp writes the name it chose over the X's, so it needs a string of its own to
		// change.
		std::string tmpl = testing::TempDir() + "verbScribe-tests.XXXXXX";
		if (!mkdtemp(tmpl.data()))
			fail("mkdtemp");
		setup.files = tmpl;
		keeper->own = true;
	}
	const auto *t = testing::UnitTest::GetInstance()->current_test_info();
	std::string label = !setup.label.empty() ? setup.label + "-" : setup.windows ? "windows-" : "";
	std::string id = label + t->test_suite_name() + "." + t->name();
	// Names of parameterized tests contain slashes, which would make nested folders:
	// Reads/Calls.Move/x becomes Reads-Calls.Move-x.
	std::replace(id.begin(), id.end(), '/', '-');
	current_folder = std::filesystem::weakly_canonical(setup.files) / id;
	// An earlier run in the same place may have left files of this test.
	std::filesystem::remove_all(current_folder);
	std::filesystem::create_directories(current_folder);
	return current_folder.string() + "/";
}
