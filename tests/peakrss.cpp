// peakrss FILE COMMAND [ARG...]
//
// Runs COMMAND and writes its peak resident set size in KiB to FILE, then
// exits as COMMAND did. A child's own peak can only be read from a small
// parent: Linux counts into it the memory of the process it was forked and
// exec'd from, which for a test runner is far larger than the child.

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
	if (argc < 3)
		return 125;
	pid_t pid = fork();
	if (pid == 0) {
		execvp(argv[2], argv + 2);
		_exit(127);
	}
	int st;
	rusage ru;
	if (pid < 0 || wait4(pid, &st, 0, &ru) != pid)
		return 125;
	FILE *f = std::fopen(argv[1], "w");
	if (!f || std::fprintf(f, "%ld\n", ru.ru_maxrss) < 0 || std::fclose(f) != 0)
		return 125;
	if (WIFSIGNALED(st))
		std::raise(WTERMSIG(st));
	return WEXITSTATUS(st);
}
