// What the program does with its streams beyond the script's bytes: what it
// leaves unread, how it reports failed reads and writes, and that a long
// command streams through in constant memory.

#include "files.h"
#include "run.h"
#include "script.h"

#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {


// A regular file holding text, open for reading at offset 0.
int text_file(const std::string &text) { return holding(test_folder() + "in", text); }

TEST(Refusal, LeavesStandardInputUnread)
{
	std::vector<std::vector<std::string>> refused = {
		{}, {"a", "b"}, {"x]\n[HKEY_CURRENT_USER\\Evil]"}, {""}, {"\\\\"}};
	// A name that code page 1252 cannot hold, refused on Windows alone.
	if (setup.windows)
		refused.push_back({"\xc5\x81\xc3\xb3" "d\xc5\xba"});
	for (const auto &args : refused) {
		Fd in(text_file("cmd.exe\n"));
		Outcome r = scribe(args, {"", in.fd});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(lseek(in.fd, 0, SEEK_CUR), 0) << testing::PrintToString(args);
	}
	// The same file does move when the name is accepted: the check can fail.
	Fd in(text_file("cmd.exe\n"));
	EXPECT_EQ(scribe({"a"}, {"", in.fd}).status, 0);
	EXPECT_GT(lseek(in.fd, 0, SEEK_CUR), 0);
}

// Input from a file, where the Windows runtime reads a text file as such.
TEST(Input, FileLineEndsAndCtrlZEndTheCommand)
{
	for (std::string text : {"a\r\nb\n", "a\x1a\r\nb\n", "a\nb\x1a"}) {
		Fd in(text_file(text));
		Outcome r = scribe({"E"}, {"", in.fd});
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, script("E", "a"));
	}
}

// A sink whose every write fails, open for writing, and what it stands for.
struct Sink {
	const char *name;
	int (*open)();
};

void PrintTo(const Sink &s, std::ostream *os) { *os << s.name; }

int reader_gone()
{
	int p[2];
	if (pipe(p) != 0)
		return -1;
	close(p[0]);
	return p[1];
}

const Sink sinks[] = {
	{"full_device", [] { return open("/dev/full", O_WRONLY); }},
	// SIGPIPE is ignored below, as a shell script may have it; Windows has
	// no such signal.
	{"pipe_whose_reader_left", reader_gone},
};

class FailingSink : public testing::TestWithParam<Sink> {};

// The first write that fails ends the copy: of a 64 MiB line, the program
// reads little more than its own buffers, not on to the end.
TEST_P(FailingSink, EndsTheRunWithStatus2)
{
	Fd in(text_file(std::string(64 << 20, 'x') + "\n"));
	Fd out(GetParam().open());
	auto cmd = program();
	cmd.insert(cmd.begin(), {"sh", "-c", "trap '' PIPE && exec \"$@\"", "sh"});
	Outcome r = run(cmd, {"E"}, {"", in.fd, out.fd});
	EXPECT_EQ(r.signal, 0);
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.err, "");
	off_t read = lseek(in.fd, 0, SEEK_CUR);
	EXPECT_GT(read, 0);
	EXPECT_LE(read, buffer_size) << "bytes read of the 64 MiB line";
}

INSTANTIATE_TEST_SUITE_P(Sinks, FailingSink, testing::ValuesIn(sinks),
                         [](const auto &info) { return std::string(info.param.name); });

// Into a full device, the first write of each of these is that of one part
// of the script, which the output buffer ends in: the run ends there, with
// status 2, having read no more than the command's first buffer. A write
// left unchecked shows as more read: the program goes on, and Windows'
// runtime takes what follows a failed write into an emptied buffer.
TEST(FailedWrite, EachPartsWriteEndsTheRun)
{
	for (const OverflowingPart &part : parts_at_buffer_end()) {
		SCOPED_TRACE(std::string("the first write is that of the ") + part.name);
		Fd in(text_file(part.command));
		Fd out(open("/dev/full", O_WRONLY));
		Outcome r = scribe({part.entry}, {"", in.fd, out.fd});
		EXPECT_EQ(r.status, 2);
		EXPECT_EQ(r.err, "");
		// What the input's offset shows: what the runtime read (Windows'), or
		// what the program took of it, which glibc seeks back to at exit.
		EXPECT_LE(lseek(in.fd, 0, SEEK_CUR), off_t(buffer_size)) << "bytes read";
	}
}

TEST(Failure, ClosedStandardOutputIsStatus2)
{
	Outcome r = scribe({"E"}, {"cmd.exe\n", captured, closed});
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.err, "");
}

// Input that cannot be read at all leaves nothing to import, as UTF-16
// input does.
TEST(Failure, UnreadableInputWritesNothingWithStatus2)
{
	Fd dir(open(".", O_RDONLY | O_DIRECTORY));
	for (int in : {dir.fd, int(closed)}) {
		Outcome r = scribe({"E"}, {"", in});
		EXPECT_EQ(r.status, 2) << (in == closed ? "closed" : "directory");
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, "");
	}
}

// The closing lines are the last that the program writes, and a failure
// there must be seen as any other is. Their bytes fall across the end of the
// output buffer for some of these lengths.
TEST(Failure, ClosingLinesThatFailAreStatus2)
{
	for (size_t n : across_buffer_end("E")) {
		Fd out(open("/dev/full", O_WRONLY));
		Outcome r = scribe({"E"}, {std::string(n, 'x') + "\n", captured, out.fd});
		ASSERT_EQ(r.status, 2) << n << "-byte command";
		ASSERT_EQ(r.err, "");
	}
}

// On POSIX the default action of SIGPIPE ends the program; Windows has no
// such signal, and the failed write is reported.
TEST(Failure, ClosedPipeEndsTheProgram)
{
	Fd out(reader_gone());
	Outcome r = scribe({"E"}, {"cmd.exe\n", captured, out.fd});
	if (setup.windows)
		EXPECT_EQ(r.status, 2);
	else
		EXPECT_EQ(r.signal, SIGPIPE);
}

// One command line of about n bytes, built of a realistic unit with quotes
// and backslashes, and the script that it gives.
struct LongCommand {
	std::string in, script;
	explicit LongCommand(size_t n)
	{
		const std::string unit = R"("C:\Program Files\Tool\t.exe" /d "%V" \\srv\s )";
		const std::string escaped = R"(\"C:\\Program Files\\Tool\\t.exe\" /d \"%V\" \\\\srv\\s )";
		std::string value;
		while (in.size() < n)
			in += unit, value += escaped;
		in += '\n';
		script = ::script("E", value);
	}
};

long peak_kib(const LongCommand &line)
{
	std::string report = test_folder() + "peak.txt";
	auto cmd = program();
	cmd.insert(cmd.begin(), {setup.time, "-f", "%M", "-o", report});
	Outcome r = run(cmd, {"E"}, {line.in});
	EXPECT_EQ(r.status, 0);
	// Compared whole, as a diff of megabytes would bury the failure.
	EXPECT_EQ(r.out.size(), line.script.size());
	EXPECT_TRUE(r.out == line.script);
	long kib = -1;
	std::ifstream(report) >> kib;
	return kib;
}

TEST(Streaming, PeakMemoryDoesNotGrowWithTheLine)
{
	long small = peak_kib(LongCommand(1 << 20));
	long large = peak_kib(LongCommand(64 << 20));
	ASSERT_GT(small, 0);
	// Holding even a sixty-fourth of the 64 MiB line would show here; less
	// is left to the noise of what runs the program (Wine's is ~300 KiB).
	EXPECT_LT(large - small, 1024) << small << " KiB for 1 MiB, " << large << " KiB for 64 MiB";
}

}  // namespace
