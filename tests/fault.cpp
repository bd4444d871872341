// A library to preload into the program under test, which makes one call of
// read(2) on standard input, or of write(2) on standard output, fail once,
// as a slow reader of a non-blocking pipe or a failing disk would. glibc's
// stdio calls the system's write through names of its own, which no
// preloaded write() replaces, so the calls are trapped instead: a seccomp
// filter turns each into SIGSYS, whose handler makes the call itself
// through readv(2) or writev(2), which the filter lets through, or fails it.
//
//   VERBSCRIBE_FAULT="write N"  the Nth write to standard output fails with EAGAIN
//   VERBSCRIBE_FAULT="read N"   the Nth read of standard input fails with EIO
//
// Every other call goes through. Linux on x86-64 only.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

long trapped_nr = -1;  // SYS_read or SYS_write
long failing = 0;      // which of its calls fails, counted from 1
long calls = 0;
int error = 0;

void on_sigsys(int /*sig*/, siginfo_t *info, void *context)
{
	auto *regs = static_cast<ucontext_t *>(context)->uc_mcontext.gregs;
	if (info->si_syscall != trapped_nr)
		_exit(125);
	iovec v{reinterpret_cast<void *>(regs[REG_RSI]), static_cast<size_t>(regs[REG_RDX])};
	const int fd = static_cast<int>(regs[REG_RDI]);
	if (++calls == failing) {
		regs[REG_RAX] = -error;
		return;
	}
	regs[REG_RAX] = syscall(trapped_nr == SYS_read ? SYS_readv : SYS_writev, fd, &v, 1);
	if (regs[REG_RAX] < 0)
		regs[REG_RAX] = -errno;
}

__attribute__((constructor)) void arm()
{
	const char *how = std::getenv("VERBSCRIBE_FAULT");
	char call[8] = "";
	if (!how || std::sscanf(how, "%7s %ld", call, &failing) != 2 || failing < 1)
		return;
	int fd = 0;
	if (std::strcmp(call, "write") == 0)
		trapped_nr = SYS_write, fd = 1, error = EAGAIN;
	else if (std::strcmp(call, "read") == 0)
		trapped_nr = SYS_read, fd = 0, error = EIO;
	else
		_exit(125);

	struct sigaction sa = {};
	sa.sa_sigaction = on_sigsys;
	sa.sa_flags = SA_SIGINFO;
	sigaction(SIGSYS, &sa, nullptr);
	sock_filter filter[] = {
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 4),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(trapped_nr), 0, 2),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(fd), 1, 0),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
	};
	sock_fprog prog = {sizeof filter / sizeof filter[0], filter};
	if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0)
		_exit(125);
}

}  // namespace
