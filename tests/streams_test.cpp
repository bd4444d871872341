// What the program does with its streams beyond the script's bytes: what it
// leaves unread, how it reports failed reads and writes, and that a long
// command streams through in constant memory.

#include "run.h"

#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const std::string empty_script =
	"Windows Registry Editor Version 5.00\r\n\r\n"
	"[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\E\\command]\r\n"
	"@=\"\"\r\n\r\n";

struct Fd {
	int fd;
	explicit Fd(int f) : fd(f) { EXPECT_GE(fd, 0) << "open"; }
	~Fd() { close(fd); }
};

// A regular file holding text, open for reading at offset 0.
int text_file(const std::string &text)
{
	FILE *f = std::tmpfile();
	std::fwrite(text.data(), 1, text.size(), f);
	std::fflush(f);
	int fd = dup(fileno(f));
	std::fclose(f);
	lseek(fd, 0, SEEK_SET);
	return fd;
}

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
		EXPECT_EQ(r.out, empty_script.substr(0, empty_script.size() - 5) + "a\"\r\n\r\n");
	}
}

TEST(Failure, WriteToFullDeviceIsStatus2)
{
	Fd full(open("/dev/full", O_WRONLY));
	Outcome r = scribe({"E"}, {"cmd.exe\n", piped, full.fd});
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.err, "");
}

TEST(Failure, ClosedStandardOutputIsStatus2)
{
	Outcome r = scribe({"E"}, {"cmd.exe\n", piped, closed});
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.err, "");
}

TEST(Failure, UnreadableInputClosesTheScriptWithStatus2)
{
	Fd dir(open(".", O_RDONLY | O_DIRECTORY));
	for (int in : {dir.fd, int(closed)}) {
		Outcome r = scribe({"E"}, {"", in});
		EXPECT_EQ(r.status, 2) << (in == closed ? "closed" : "directory");
		EXPECT_EQ(r.out, empty_script);
		EXPECT_EQ(r.err, "");
	}
}

// On POSIX the default action of SIGPIPE ends the program; Windows has no
// such signal, and the failed write is reported.
TEST(Failure, ClosedPipeEndsTheProgram)
{
	int p[2];
	ASSERT_EQ(pipe(p), 0);
	close(p[0]);
	Fd out(p[1]);
	Outcome r = scribe({"E"}, {"cmd.exe\n", piped, out.fd});
	if (setup.windows)
		EXPECT_EQ(r.status, 2);
	else
		EXPECT_EQ(r.signal, SIGPIPE);
}

// One command line of about n bytes, built of a realistic unit with quotes
// and backslashes, and the script that it gives.
struct Long {
	std::string in, script;
	explicit Long(size_t n)
	{
		const std::string unit = R"("C:\Program Files\Tool\t.exe" /d "%V" \\srv\s )";
		const std::string escaped = R"(\"C:\\Program Files\\Tool\\t.exe\" /d \"%V\" \\\\srv\\s )";
		script = empty_script.substr(0, empty_script.size() - 5);
		while (in.size() < n)
			in += unit, script += escaped;
		in += '\n';
		script += "\"\r\n\r\n";
	}
};

long peak_kib(const Long &line)
{
	std::string report = test_folder() + "peakrss.txt";
	auto cmd = program();
	cmd.insert(cmd.begin(), {setup.peakrss, report});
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
	long small = peak_kib(Long(1 << 20));
	long large = peak_kib(Long(64 << 20));
	ASSERT_GT(small, 0);
	// Holding even a sixty-fourth of the 64 MiB line would show here; less
	// is left to the noise of what runs the program (Wine's is ~300 KiB).
	EXPECT_LT(large - small, 1024) << small << " KiB for 1 MiB, " << large << " KiB for 64 MiB";
}

}  // namespace
