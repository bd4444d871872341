#include "run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char **environ;

namespace {

[[noreturn]] void fail(const char *what)
{
	throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

struct Pipe {
	int fd[2] = {-1, -1};
	Pipe()
	{
		if (pipe2(fd, O_CLOEXEC) != 0)
			fail("pipe2");
	}
	~Pipe() { shut(0), shut(1); }
	void shut(int end)
	{
		if (fd[end] >= 0)
			close(fd[end]);
		fd[end] = -1;
	}
};

// Feeds the input and drains both outputs at once, so that neither side
// blocks on a full pipe, until the child has ended and its outputs are read.
// A process that the child left behind may hold the pipes open (Wine's
// helpers do): what it writes later is not the child's, and is not waited for.
int pump(pid_t pid, Pipe &in, const std::string &data, Pipe &out, std::string &outs,
         Pipe &err, std::string &errs)
{
	size_t sent = 0;
	if (in.fd[1] >= 0 && data.empty())
		in.shut(1);
	for (int fd : {in.fd[1], out.fd[0], err.fd[0]})
		if (fd >= 0)
			fcntl(fd, F_SETFL, O_NONBLOCK);
	char buf[1 << 16];
	int status = 0;
	for (bool ended = false;;) {
		if (!ended) {
			pid_t w = waitpid(pid, &status, WNOHANG);
			if (w < 0 && errno != EINTR)
				fail("waitpid");
			ended = w == pid;
			if (ended)
				in.shut(1);
		}
		pollfd fds[3];
		int n = 0;
		if (in.fd[1] >= 0)
			fds[n++] = {in.fd[1], POLLOUT, 0};
		if (out.fd[0] >= 0)
			fds[n++] = {out.fd[0], POLLIN, 0};
		if (err.fd[0] >= 0)
			fds[n++] = {err.fd[0], POLLIN, 0};
		if (n == 0 && ended)
			return status;
		// Once the child has ended, everything it wrote is in the pipes.
		if (poll(fds, n, ended ? 0 : 20) < 0) {
			if (errno == EINTR)
				continue;
			fail("poll");
		}
		bool drained = ended;
		for (int i = 0; i < n; i++) {
			int fd = fds[i].fd;
			if (!fds[i].revents)
				continue;
			drained = false;
			if (fd == in.fd[1]) {
				ssize_t w = write(fd, data.data() + sent, data.size() - sent);
				if (w > 0)
					sent += w;
				// EPIPE: the child has stopped reading, as it may.
				if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == data.size())
					in.shut(1);
				continue;
			}
			ssize_t r = read(fd, buf, sizeof buf);
			if (r < 0 && (errno == EAGAIN || errno == EINTR))
				continue;
			if (r < 0)
				fail("read");
			bool isout = fd == out.fd[0];
			if (r == 0)
				(isout ? out : err).shut(0);
			else
				(isout ? outs : errs).append(buf, r);
		}
		if (drained)
			return status;
	}
}

void attach(posix_spawn_file_actions_t &fa, int fd, int target, Pipe &p, int end)
{
	if (fd == closed)
		posix_spawn_file_actions_addclose(&fa, target);
	else
		posix_spawn_file_actions_adddup2(&fa, fd == piped ? p.fd[end] : fd, target);
}

}  // namespace

Setup setup;

std::vector<std::string> program()
{
	if (setup.program.empty())
		throw std::runtime_error("no --program=PATH to test");
	auto cmd = setup.launcher;
	cmd.push_back(setup.program);
	return cmd;
}

Outcome run(std::vector<std::string> cmd, const std::vector<std::string> &args,
            const Streams &io)
{
	// A child that stops reading early must not kill the test with SIGPIPE.
	std::signal(SIGPIPE, SIG_IGN);

	cmd.insert(cmd.end(), args.begin(), args.end());
	std::vector<char *> argv;
	for (auto &a : cmd)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	Pipe in, out, err;
	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	attach(fa, io.in_fd, 0, in, 0);
	attach(fa, io.out_fd, 1, out, 1);
	posix_spawn_file_actions_adddup2(&fa, err.fd[1], 2);

	posix_spawnattr_t attr;
	posix_spawnattr_init(&attr);
	sigset_t all, none;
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
		errno = rc;
		fail(argv[0]);
	}

	// Only the child keeps its ends; an end left open here would hide its EOF.
	in.shut(0), out.shut(1), err.shut(1);
	if (io.in_fd != piped)
		in.shut(1);
	if (io.out_fd != piped)
		out.shut(0);

	Outcome r;
	int st = pump(pid, in, io.in, out, r.out, err, r.err);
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
			// This remove deletes only an empty folder; kept files make it fail, and the error
			// code stops that from throwing.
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
	keeper = new FolderKeeper;
	// The listener list takes ownership of keeper and deletes it.
	testing::UnitTest::GetInstance()->listeners().Append(keeper);
}

std::string test_folder()
{
	if (!current_folder.empty())
		return current_folder.string() + "/";
	if (setup.files.empty()) {
		std::string tmpl = testing::TempDir() + "verbScribe-tests.XXXXXX";
		if (!mkdtemp(tmpl.data()))
			fail("mkdtemp");
		setup.files = tmpl;
		keeper->own = true;
	}
	const auto *t = testing::UnitTest::GetInstance()->current_test_info();
	std::string id = std::string(setup.windows ? "windows-" : "") + t->test_suite_name() + "." +
	                 t->name();
	std::replace(id.begin(), id.end(), '/', '-');
	current_folder = std::filesystem::weakly_canonical(setup.files) / id;
	std::filesystem::remove_all(current_folder);
	std::filesystem::create_directories(current_folder);
	return current_folder.string() + "/";
}
