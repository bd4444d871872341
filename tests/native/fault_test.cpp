// Reads and writes that fail once and would work again, as on a pipe made
// non-blocking whose reader is slow: every write that fails ends the run
// with status 2, and nothing is written after it; a read that fails before
// anything is written leaves nothing, and one that fails later closes the
// script after what was read. The native build, under strace's fault
// injection, which needs ptrace.

#include "files.h"
#include "run.h"
#include "script.h"

#include <algorithm>
#include <vector>

#include <fcntl.h>

#include <gtest/gtest.h>

namespace {

// Whether strace can trace a program here: ptrace may be denied (a
// container's seccomp profile, Yama's ptrace_scope).
bool can_trace()
{
	static const bool can = run({setup.strace, "-qq", "-o", "/dev/null", "true"}, {}).status == 0;
	return can;
}

#define NEEDS_TRACE() NEEDS(can_trace(), "strace cannot trace a program here (ptrace is denied)")

enum class Call { read, write };

// The program under strace, with strace's options given, its standard
// streams files of the test's own in the folder dir: "in", which holds the
// input, and "out", whose bytes the outcome holds.
Outcome traced(const std::string &dir, std::vector<std::string> options, const std::vector<std::string> &args,
               const std::string &in)
{
	const std::string output = dir + "out";
	options.insert(options.begin(), setup.strace);
	options.push_back(setup.program);
	const Fd in_fd(holding(dir + "in", in));
	const Fd out_fd(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
	Outcome r = run(options, args, {"", in_fd.fd, out_fd.fd});
	r.out = read_file(output);
	return r;
}

// The program under test, with the nth call of a kind on its standard
// stream failing: a write with EAGAIN, a read with EIO; n = 0 fails none.
// strace's -P picks out the streams from the files that the dynamic loader
// reads.
Outcome faulty(Call call, int n, const std::vector<std::string> &args, const std::string &in)
{
	const std::string dir = test_folder();
	const bool read = call == Call::read;
	const std::string name = read ? "read" : "write";
	std::vector<std::string> options = {"-qq", "-o", "/dev/null", "-P", dir + (read ? "in" : "out"), "-e",
	                                    "trace=" + name};
	if (n > 0)
		options.insert(options.end(), {"-e", "inject=" + name + ":error=" + (read ? "EIO" : "EAGAIN") +
		                                         ":when=" + std::to_string(n)});
	return traced(dir, options, args, in);
}

class FailedPartWrite : public testing::TestWithParam<OverflowingPart> {};

// The first write of each is that of one part of the script: it fails, and
// nothing is written.
TEST_P(FailedPartWrite, EndsTheRunWithStatus2)
{
	NEEDS_TRACE();
	const OverflowingPart &part = GetParam();
	Outcome r = faulty(Call::write, 1, {part.entry}, part.command);
	EXPECT_EQ(r.signal, 0);
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Writes, FailedPartWrite, testing::ValuesIn(parts_at_buffer_end()),
                         [](const auto &info) { return std::string(info.param.name); });

// The closing lines fall across the end of the output buffer for some of
// these lengths: the first write is theirs.
TEST(FailedOnce, ClosingLinesEndTheRunWithStatus2)
{
	NEEDS_TRACE();
	for (size_t n : across_buffer_end("E")) {
		Outcome r = faulty(Call::write, 1, {"E"}, std::string(n, 'x') + "\n");
		ASSERT_EQ(r.status, 2) << n << "-byte command";
		ASSERT_EQ(r.out, "") << n << "-byte command";
	}
}

// The writes before the failed one reach the output whole: what the first
// wrote begins the script, and nothing follows it.
TEST(FailedOnce, WritesBeforeTheFailedOneGoThrough)
{
	NEEDS_TRACE();
	const std::string command(4 * buffer_size, 'x');
	Outcome r = faulty(Call::write, 2, {"E"}, command + "\n");
	EXPECT_EQ(r.status, 2);
	const std::string whole = script("E", command);
	ASSERT_FALSE(r.out.empty());
	EXPECT_LT(r.out.size(), whole.size());
	EXPECT_EQ(r.out, whole.substr(0, r.out.size()));
}

TEST(FailedRead, FirstReadWritesNothing)
{
	NEEDS_TRACE();
	Outcome r = faulty(Call::read, 1, {"E"}, "cmd.exe\n");
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "");
}

// The first bytes are read ahead for as long as they could be a byte-order
// mark: a read that fails then writes nothing; one that fails once a byte
// has shown there is none closes the script after what was read. Each input
// is the whole file, which the first read takes; the second read fails.
struct EarlyRead {
	const char *name;
	std::string in;
	const char *value;  // the value of the script closed, or none
};

void PrintTo(const EarlyRead &r, std::ostream *os) { *os << r.name; }

const EarlyRead early_reads[] = {
	{"first_byte_of_the_utf8_mark", "\xEF", nullptr},
	{"two_bytes_of_the_utf8_mark", "\xEF\xBB", nullptr},
	{"first_byte_of_a_utf16_mark", "\xFF", nullptr},
	{"byte_that_begins_no_mark", "a", "a"},
	{"mark_broken_off", "\xEF" "a", "\xEF" "a"},
	{"whole_utf8_mark", "\xEF\xBB\xBF", ""},
};

class FailedEarlyRead : public testing::TestWithParam<EarlyRead> {};

TEST_P(FailedEarlyRead, EndsTheRunWithStatus2)
{
	NEEDS_TRACE();
	const EarlyRead &row = GetParam();
	Outcome r = faulty(Call::read, 2, {"E"}, row.in);
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.out, row.value ? script("E", row.value) : "");
	EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Reads, FailedEarlyRead, testing::ValuesIn(early_reads),
                         [](const auto &info) { return std::string(info.param.name); });

// A read that fails once the script is begun ends the value there: the
// script is closed after a part of the command, and is not to be imported.
TEST(FailedRead, LaterReadClosesTheScriptWithStatus2)
{
	NEEDS_TRACE();
	const std::string command(4 * buffer_size, 'x');
	Outcome r = faulty(Call::read, 2, {"E"}, command + "\n");
	EXPECT_EQ(r.status, 2);
	const std::string empty = script("E", "");
	ASSERT_GT(r.out.size(), empty.size());
	const size_t value = r.out.size() - empty.size();
	EXPECT_LT(value, command.size());
	EXPECT_TRUE(r.out == script("E", command.substr(0, value)));
	EXPECT_EQ(r.err, "");
}

// Without a fault the same runs write the whole script: what fails above is
// the fault's doing.
TEST(FailedOnce, NoFaultWritesTheScript)
{
	NEEDS_TRACE();
	const std::string command(2 * buffer_size, '\\');
	Outcome r = faulty(Call::write, 0, {"E"}, command + "\n");
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(r.out == script("E", command + command));
}

// The calls that the program makes on its standard streams, as strace shows
// them without their bytes and with one blank between words, such as
// "read(0, \"\"..., 16384) = 16384", in a run that ends with the status
// given: which calls, and how many bytes each asks for and moves, are what
// its buffers decide.
std::vector<std::string> stream_calls(const std::string &in, int status)
{
	const std::string dir = test_folder(), log = dir + "calls";
	Outcome r = traced(dir, {"-qq", "-s", "0", "-o", log, "-P", dir + "in", "-P", dir + "out"}, {"E"}, in);
	EXPECT_EQ(r.status, status) << r.err;
	return lines_of_words(read_file(log));
}

// How strace begins a call of the program's on its standard stream.
std::string begun(Call call) { return call == Call::read ? "read(0," : "write(1,"; }

// The calls that the buffers give for moving so many bytes: a full buffer
// each time but the last, which moves the rest; each read asks a whole one.
std::vector<std::string> buffered(Call call, size_t bytes)
{
	std::vector<std::string> calls;
	for (size_t done = 0; done < bytes; done += buffer_size) {
		const size_t n = std::min(buffer_size, bytes - done);
		const size_t asked = call == Call::read ? buffer_size : n;
		calls.push_back(begun(call) + " \"\"..., " + std::to_string(asked) + ") = " + std::to_string(n));
	}
	return calls;
}

// A command and what ends it, the whole of the input; a NUL ends it with
// status 2. Of a CR LF, the CR ends the command and the LF is left unread.
struct Buffers {
	const char *name;
	std::string command, ending;
	int status = 0;
	size_t unread = 0;
};

void PrintTo(const Buffers &r, std::ostream *os) { *os << r.name; }

const Buffers commands[] = {
	{"one_line", "cmd.exe \"%V\"", "\n"},
	{"four_buffers_and_a_byte", std::string(4 * buffer_size, 'x'), "\n"},
	// Each backslash is written twice: the script is twice the command.
	{"escapes_double_it", std::string(3 * buffer_size / 2, '\\'), "\n"},
	// Each ending, with nothing after it: a read past it would show as one
	// more read, of nothing. On a pipe that read waits for a byte that is
	// not the program's, with the writer still there.
	{"ends_at_a_cr", "cmd", "\r"},
	{"ends_at_cr_lf", "cmd", "\r\n", 0, 1},
	{"ends_at_ctrl_z", "cmd", "\x1a"},
	{"ends_at_a_nul", "cmd", std::string(1, '\0'), 2},
	{"ends_with_the_input", "cmd", ""},
};

class Calls : public testing::TestWithParam<Buffers> {};

// Each stream buffer is filled whole before its call: one read and one
// write for a command of one line, and for a longer one no more calls than
// its bytes and the script's need, each of a whole buffer but the last.
// Reading stops at the byte that ends the command; only the end of input
// takes a read of its own, which finds nothing. Nothing else touches the
// streams: not even the stream's own look at what it is (fstat), which a
// buffer of its own spares it.
TEST_P(Calls, MoveAWholeBufferEachTime)
{
	NEEDS_TRACE();
	const Buffers &row = GetParam();
	const std::string in = row.command + row.ending;
	std::vector<std::string> reads, writes, others;
	for (const std::string &call : stream_calls(in, row.status))
		(call.rfind(begun(Call::read), 0) == 0 ? reads : call.rfind(begun(Call::write), 0) == 0 ? writes : others)
		    .push_back(call);
	std::vector<std::string> want_reads = buffered(Call::read, in.size());
	if (row.ending.empty())
		want_reads.push_back(begun(Call::read) + " \"\", " + std::to_string(buffer_size) + ") = 0");
	EXPECT_EQ(reads, want_reads);
	// GNU's C library gives the bytes read but left unread back at exit, as
	// POSIX asks of a stream that can seek; another may leave them.
	if (row.unread) {
		const std::string given_back = "lseek(0, -" + std::to_string(row.unread) +
		                               ", SEEK_CUR) = " + std::to_string(in.size() - row.unread);
		others.erase(std::remove(others.begin(), others.end(), given_back), others.end());
	}
	EXPECT_EQ(writes, buffered(Call::write, script("E", escaped(row.command)).size()));
	EXPECT_EQ(others, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Buffers, Calls, testing::ValuesIn(commands),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
