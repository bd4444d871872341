// The Windows build under each ANSI code page that Windows ships, as Wine
// takes it from the Unix locale: double-byte characters in the command, and
// names and commands of each code page's own characters read back from a
// real Registry Editor (Wine's) exactly.

#include "encoding.h"
#include "entries.h"
#include "files.h"
#include "regedit.h"
#include "run.h"
#include "script.h"

#include <algorithm>
#include <chrono>
#include <set>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The rest of the test runs Wine under code page cp, where its locale is
// there, as NEEDS_LOCALE says.
#define UNDER_CODE_PAGE(cp)              \
	NEEDS_LOCALE(locale_of(cp));     \
	WineLocale under_code_page(locale_of(cp))

struct Row {
	const char *name;
	unsigned code_page;
	std::string in;
	int status;
	std::string value;  // between the value's quotes
};

void PrintTo(const Row &r, std::ostream *os) { *os << r.name; }

// Under CP932 表 is 95 5C, 能 94 5C, 予 97 5C, 定 92 E8, and B1 is a
// single-byte katakana; under CP936 丗 is 81 5C; under CP949 가 is B0 A1,
// and no trail byte is 5C; under CP950 功 is A5 5C and 許 B3 5C. The lead
// bytes run from 81 to 9F and E0 to FC in CP932, and from 81 to FE in the
// others.
const Row rows[] = {
	{"cp932_trail_5c_before_a_quote", 932, "notepad.exe \"C:\\\x95\x5c\"\n", 0,
	 "notepad.exe \\\"C:\\\\\x95\x5c\\\""},
	{"cp932_trail_5c_before_a_backslash", 932, "\x95\x5c\\x\n", 0, "\x95\x5c\\\\x"},
	{"cp932_trail_5c_at_the_end", 932, "echo \x97\x5c\x92\xe8\x95\x5c", 0,
	 "echo \x97\x5c\x92\xe8\x95\x5c"},
	{"cp932_quote_after_trail_5c", 932, "echo \x94\x5c\"x\"\r\n", 0, "echo \x94\x5c\\\"x\\\""},
	{"cp932_single_byte_katakana", 932, "\xb1\\\"\n", 0, "\xb1\\\\\\\""},
	{"cp932_lead_at_the_end", 932, "a\x95", 2, "a"},
	{"cp932_lead_before_a_line_break", 932, "a\x95\r\nb\n", 2, "a"},
	{"cp932_lead_before_a_quote", 932, "a\x95\"b\n", 2, "a"},
	{"cp932_begun_utf8_mark_is_no_character", 932, "\xef\xbb\"x\n", 2, ""},
	// A NUL that follows no lead byte ends the command, as in every code page.
	{"cp932_nul_after_a_single_byte", 932, std::string("a\0b\n", 4), 2, "a"},
	// The last lead byte of each range: 9F 5C is a character of CP932, and
	// FC 5C is none.
	{"cp932_top_of_the_first_lead_range", 932, "a\x9f\x5c\"\n", 0, "a\x9f\x5c\\\""},
	{"cp932_top_of_the_second_lead_range", 932, "a\xfc\x5c\"\n", 2, "a"},
	{"cp936_trail_5c_before_a_quote", 936, "\x81\x5c\"\n", 0, "\x81\x5c\\\""},
	{"cp936_begun_utf8_mark_is_a_character", 936, "\xef\xbb\"x\n", 0, "\xef\xbb\\\"x"},
	{"cp936_lead_at_the_end", 936, "\x81", 2, ""},
	{"cp936_begun_utf8_mark_then_a_character", 936, "\xef\xa1\x78\n", 0, "\xef\xa1\x78"},
	{"cp936_begun_utf8_mark_then_a_quote", 936, "\xef\"\n", 2, ""},
	{"cp936_lead_before_a_nul", 936, std::string("x\x81\0", 3), 2, "x"},
	{"cp936_top_of_the_lead_range", 936, "a\xfe\x5c\"\n", 0, "a\xfe\x5c\\\""},
	{"cp949_top_of_the_lead_range", 949, "a\xfe\x5c\"\n", 2, "a"},
	{"cp949_character_before_a_backslash", 949, "\xb0\xa1\\\n", 0, "\xb0\xa1\\\\"},
	{"cp949_lead_before_a_backslash", 949, "\xb0\\x\n", 2, ""},
	{"cp950_trail_5c_before_a_backslash", 950, "\xa5\x5c\\\n", 0, "\xa5\x5c\\\\"},
	{"cp950_trail_5c_before_a_quote", 950, "\xb3\x5c\"\n", 0, "\xb3\x5c\\\""},
	{"cp950_top_of_the_lead_range", 950, "a\xfe\x5c\"\n", 0, "a\xfe\x5c\\\""},
	{"cp950_lead_before_a_line_break", 950, "x\xa5\nb\n", 2, "x"},
	{"cp950_lead_before_a_quote", 950, "\xa5\"", 2, ""},
};

class DoubleByteInput : public testing::TestWithParam<Row> {};

TEST_P(DoubleByteInput, CopiesCharactersAndRefusesBrokenOnes)
{
	const Row &row = GetParam();
	UNDER_CODE_PAGE(row.code_page);
	Outcome r = scribe({"E"}, {row.in});
	EXPECT_EQ(r.status, row.status);
	EXPECT_EQ(r.out, script("E", row.value));
	EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, DoubleByteInput, testing::ValuesIn(rows),
                         [](const auto &info) { return std::string(info.param.name); });

// A NUL ends the command under a double-byte code page too, at once: with
// the pipe's writer still there, the run ends without waiting for a byte
// that would complete a character of it.
TEST(DoubleByte, NulEndsTheCommandWhileTheWriterWaits)
{
	UNDER_CODE_PAGE(936);
	int p[2];
	ASSERT_EQ(pipe(p), 0);
	ASSERT_EQ(write(p[1], "a\0", 2), 2);
	// The writer: it holds the pipe open for 20 seconds, or until killed.
	pid_t writer = fork();
	ASSERT_GE(writer, 0);
	if (writer == 0) {
		close(p[0]);
		sleep(20);
		_exit(0);
	}
	close(p[1]);
	const auto start = std::chrono::steady_clock::now();
	Outcome r = scribe({"E"}, {"", p[0]});
	const auto took = std::chrono::steady_clock::now() - start;
	kill(writer, SIGKILL);
	waitpid(writer, nullptr, 0);
	close(p[0]);
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.out, script("E", "a"));
	EXPECT_LT(took, std::chrono::seconds(10)) << "the run waited for the writer";
}

// Into a full device under code page 932, the first write is that of a lead
// byte, which the output buffer ends in: the run ends there, having read no
// more than the command's first buffer, as with every other part.
TEST(DoubleByte, FailedWriteOfALeadByteEndsTheRun)
{
	UNDER_CODE_PAGE(932);
	const size_t value_at = before_value("E");
	std::string command((buffer_size - value_at) % 2, 'x');
	while (command.size() < 4 * buffer_size)
		command += "\x95\x5c";
	const Fd in(holding(test_folder() + "command.txt", command + "\n"));
	const Fd out(open("/dev/full", O_WRONLY));
	Outcome r = scribe({"E"}, {"", in.fd, out.fd});
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.err, "");
	EXPECT_LE(lseek(in.fd, 0, SEEK_CUR), off_t(buffer_size)) << "bytes read";
}

// Code page 932 holds U+F8F0 to U+F8F3 as the single bytes A0, FD, FE and
// FF, which it maps to them and back: a name of them is the name given, and
// Registry Editor imports it as that key.
TEST(DoubleByte, PrivateUseCharactersOf932AreNamesLikeAnyOther)
{
	UNDER_CODE_PAGE(932);
	const std::string name = "\xef\xa3\xb0\xef\xa3\xb1\xef\xa3\xb2\xef\xa3\xb3";
	Outcome r = scribe({name}, {"x\n"});
	ASSERT_EQ(r.status, 0);
	EXPECT_EQ(r.out, script("\xa0\xfd\xfe\xff", "x"));
	EXPECT_TRUE(script_imports_entry(r.out, name, "x"));
}

TEST(DoubleByte, Utf16InputWritesNothing)
{
	UNDER_CODE_PAGE(932);
	Outcome r = scribe({"E"}, {std::string("\xff\xfe\x95\x5c\n\0", 6)});
	EXPECT_EQ(r.status, 2);
	EXPECT_EQ(r.out, "");
}

// The registry counts a key's name in UTF-16, as the Windows build counts
// the wide name: 255 characters of two bytes each fit, and one more does not.
// A name nearly as long as a command line, of such characters, takes twice
// as many bytes in the script.
TEST(DoubleByte, NamesOfTwoByteCharactersAreCountedAsTheRegistryCounts)
{
	UNDER_CODE_PAGE(932);
	std::string hyo;  // 表, in UTF-8 as the name is passed
	for (int i = 0; i < 256; i++)
		hyo += "\xe8\xa1\xa8";
	Outcome refused = scribe({hyo}, {"x\n"});
	EXPECT_EQ(refused.status, 1);
	EXPECT_EQ(refused.out, "");

	std::string name = hyo.substr(3);
	Outcome r = scribe({name}, {"x\n"});
	ASSERT_EQ(r.status, 0);
	EXPECT_TRUE(script_imports_entry(r.out, name, "x"));

	// 120 parts of 255 日, which is 93 FA in code page 932.
	std::string longest, spelt;
	for (int part = 0; part < 120; part++) {
		const char *sep = part ? "\\" : "";
		longest += sep;
		spelt += sep;
		for (int i = 0; i < 255; i++) {
			longest += "\xe6\x97\xa5";
			spelt += "\x93\xfa";
		}
	}
	Outcome whole = scribe({longest}, {"x\n"});
	EXPECT_EQ(whole.status, 0);
	EXPECT_TRUE(whole.out == script(spelt, "x")) << whole.out.size() << " bytes written";
}

// Whether key is one of the paths, or a key on the way to one of them.
bool on_the_way(const std::string &key, const std::set<std::string> &paths)
{
	return std::any_of(paths.begin(), paths.end(),
	                   [&](const std::string &p) { return within(lower(p), lower(key)); });
}

class CodePages : public testing::TestWithParam<CodePage> {};

// Random entries of the code page's own characters, written, imported and
// exported in its locale, come back exactly and make no other key; a name
// with a character that the code page lacks is refused.
TEST_P(CodePages, EntriesComeBackExactly)
{
	const CodePage &cp = GetParam();
	UNDER_CODE_PAGE(cp.number);
	SeededDraw draw;
	std::string dir = test_folder();
	const std::string root = "cp" + std::to_string(cp.number) + "\\";
	std::vector<Drawn> drawn;
	std::string all;
	ASSERT_NO_FATAL_FAILURE(draw_and_write(draw.rng, code_page_entries, cp.number, root, drawn, all));
	std::set<std::string> paths;
	for (size_t i = 0; i < drawn.size(); i++)
		paths.insert(entry_key(background_menu, root, i, drawn[i], cp.number) + "\\command");
	write_file(dir + "entries.reg", all);
	import({dir + "entries.reg"});
	auto keys = export_keys(dir, background_menu + root.substr(0, root.size() - 1));
	ASSERT_TRUE(keys) << "nothing was imported";
	expect_stored(*keys, drawn, cp.number, background_menu, root);
	for (const auto &[key, lines] : *keys)
		EXPECT_TRUE(on_the_way(key, paths)) << "a key no entry names: " << key;

	// The first of these that the code page lacks, which Windows would hand
	// the program as another character or none.
	std::string lacking;
	for (const char *c : {"\xc5\x81", "\xd0\xb6", "\xce\xbb", "\xd7\xa9", "\xf0\x9f\x9a\x80"})
		if (lacking.empty() && !in_code_page(cp.number, c))
			lacking = c;
	Outcome r = scribe({"x" + lacking + "y"}, {"x\n"});
	EXPECT_EQ(r.status, 1) << literal(lacking);
	EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(All, CodePages, testing::ValuesIn(code_pages()),
                         [](const auto &info) { return "cp" + std::to_string(info.param.number); });

}  // namespace
