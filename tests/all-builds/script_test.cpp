// The script written for each entry name and command, byte for byte.

#include "run.h"
#include "script.h"

#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

namespace {

struct Expected {
	int status;
	std::string out;
};

struct Case {
	const char *name;
	std::vector<std::string> args;
	std::string in;
	int status;
	std::string out;
	// Where the Windows build does otherwise: there the runtime hands main
	// the name in the ANSI code page (1252 here), not as UTF-8.
	std::optional<Expected> windows = {};
};

// What the Windows build does with a name that code page 1252 cannot hold.
const Expected lost_on_windows = {1, ""};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// The name of an entry that, written verbatim, would have opened a key of
// its own under HKEY_CURRENT_USER.
std::string injection(const char *brk)
{
	return std::string("x]") + brk + "[HKEY_CURRENT_USER\\Software\\Evil]" + brk + "@=\"p\"";
}

std::string times(size_t n, const std::string &s)
{
	std::string all;
	while (n--)
		all += s;
	return all;
}

// A part of a name at the registry's limit of 255 UTF-16 code units, and
// one past it: 表 is one unit, 🚀 two, and each byte that is no UTF-8 one;
// broken is the first two bytes of 表, which no third completes.
const std::string cjk = "\xe8\xa1\xa8", emoji = "\xf0\x9f\x9a\x80", broken = "\xe8\xa1";

const Case cases[] = {
	// The whole document as literal bytes, which the rows after it spell
	// through script().
	{"open_terminal_here", {"Open Terminal here"}, "wt.exe -d \"%V\"\n", 0,
	 "Windows Registry Editor Version 5.00\r\n\r\n"
	 "[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\Open Terminal here\\command]\r\n"
	 "@=\"wt.exe -d \\\"%V\\\"\"\r\n\r\n"},
	{"quoted_path_with_blanks", {"App"}, R"("C:\Program Files\App\app.exe" "%V")" "\n", 0,
	 script("App", R"(\"C:\\Program Files\\App\\app.exe\" \"%V\")")},
	{"empty_input", {"E"}, "", 0, script("E", "")},
	{"only_a_newline", {"E"}, "\n", 0, script("E", "")},
	{"only_the_first_line", {"E"}, "first\nsecond \"x\"\n", 0, script("E", "first")},
	{"no_final_newline", {"E"}, "notepad.exe", 0, script("E", "notepad.exe")},
	{"backslashes_doubled", {"E"}, R"(\\server\share\)", 0, script("E", R"(\\\\server\\share\\)")},
	{"backslash_then_quote", {"E"}, R"(a\"b)", 0, script("E", R"(a\\\"b)")},
	{"other_bytes_copied", {"E"}, " \t%1 %% \x80\xff ~ \n", 0, script("E", " \t%1 %% \x80\xff ~ ")},
	{"crlf_ends_the_line", {"E"}, "cmd.exe /k\r\nsecond\r\n", 0, script("E", "cmd.exe /k")},
	{"lone_cr_ends_the_command", {"E"}, "a\"\r[HKEY_CURRENT_USER\\Software\\Evil]\r@=\"p\n", 0,
	 script("E", R"(a\")")},
	{"ctrl_z_ends_the_command", {"E"}, "a\x1a" "b\n", 0, script("E", "a")},
	// A NUL is no part of a command line: UTF-16 text without its mark, say.
	{"nul_closes_the_script_with_status_2", {"E"}, std::string("a\0b\n", 4), 2, script("E", "a")},
	{"utf16le_without_a_mark_is_status_2", {"E"}, std::string("w\0t\0.\0e\0x\0e\0\r\0\n\0", 16), 2,
	 script("E", "w")},
	{"nul_first_is_status_2", {"E"}, std::string("\0x\n", 3), 2, script("E", "")},
	{"utf8_mark_dropped", {"E"}, "\xef\xbb\xbf\"C:\\a b\\x.exe\" \"%V\"\r\n", 0,
	 script("E", R"(\"C:\\a b\\x.exe\" \"%V\")")},
	{"only_a_utf8_mark", {"E"}, "\xef\xbb\xbf", 0, script("E", "")},
	{"utf8_mark_then_backslash", {"E"}, "\xef\xbb\xbf\\", 0, script("E", R"(\\)")},
	{"utf8_mark_inside_copied", {"E"}, "a\xef\xbb\xbf\n", 0, script("E", "a\xef\xbb\xbf")},
	{"begun_utf8_mark_copied", {"E"}, "\xef\xbb\"x", 0, script("E", "\xef\xbb\\\"x")},
	{"begun_utf8_mark_then_backslash", {"E"}, "\xef\\x", 0, script("E", "\xef\\\\x")},
	{"begun_utf8_mark_then_line_break", {"E"}, "\xef\xbb\nx", 0, script("E", "\xef\xbb")},
	{"begun_utf8_mark_then_nul", {"E"}, std::string("\xef\0", 2), 2, script("E", "\xef")},
	{"other_third_byte_copied", {"E"}, "\xef\xbb\xbe\n", 0, script("E", "\xef\xbb\xbe")},
	{"begun_utf16_mark_copied", {"E"}, "\xff\xff\xfe\n", 0, script("E", "\xff\xff\xfe")},
	{"lone_fe_copied", {"E"}, "\xfe", 0, script("E", "\xfe")},
	{"utf16le_writes_nothing", {"E"}, std::string("\xff\xfew\0t\0.\0e\0x\0e\0\r\0\n\0", 16), 2, ""},
	{"utf16be_writes_nothing", {"E"}, std::string("\xfe\xff\0w\0t\0\n", 9), 2, ""},
	{"only_a_utf16_mark_writes_nothing", {"E"}, "\xff\xfe", 2, ""},
	{"backslash_at_either_end_kept", {R"(\Tools\\Sub\)"}, "x\n", 0, script(R"(\Tools\\Sub\)", "x")},
	{"name_with_blanks_and_percent", {" Open %V here "}, "x\n", 0, script(" Open %V here ", "x")},
	{"name_kept_verbatim", {R"(Tools\Sub [1] "q")"}, "x\n", 0, script(R"(Tools\Sub [1] "q")", "x")},
	{"name_with_bytes_from_0x80", {"Termin\xc3\xa1l \xe2\x82\xac"}, "x\n", 0,
	 script("Termin\xc3\xa1l \xe2\x82\xac", "x"), Expected{0, script("Termin\xe1l \x80", "x")}},
	{"name_outside_cp1252_emoji", {emoji + " Launch"}, "x\n", 0, script(emoji + " Launch", "x"),
	 lost_on_windows},
	{"name_outside_cp1252_arrow", {"Terminal \xe2\x86\x92 here"}, "x\n", 0,
	 script("Terminal \xe2\x86\x92 here", "x"), lost_on_windows},
	{"name_outside_cp1252_fullwidth", {"\xef\xbc\xb4\xef\xbd\x85\xef\xbd\x92\xef\xbd\x8d"}, "x\n", 0,
	 script("\xef\xbc\xb4\xef\xbd\x85\xef\xbd\x92\xef\xbd\x8d", "x"), lost_on_windows},
	{"name_outside_cp1252_fullwidth_quote", {"a\xef\xbc\x82" "b"}, "x\n", 0, script("a\xef\xbc\x82" "b", "x"),
	 lost_on_windows},
	{"name_outside_cp1252_polish", {"\xc5\x81\xc3\xb3" "d\xc5\xba"}, "x\n", 0,
	 script("\xc5\x81\xc3\xb3" "d\xc5\xba", "x"), lost_on_windows},
	// The whole wide name is the one given, not only its first part.
	{"long_first_part_then_outside_cp1252", {std::string(255, 'a') + "\\\xc5\x81\xc3\xb3" "d\xc5\xba"}, "x\n", 0,
	 script(std::string(255, 'a') + "\\\xc5\x81\xc3\xb3" "d\xc5\xba", "x"), lost_on_windows},
	{"help_is_a_name", {"--help"}, "x\n", 0, script("--help", "x")},
	{"slash_option_is_a_name", {"/?"}, "x\n", 0, script("/?", "x")},
	// A slash separates no keys: a name of slashes alone is an entry's.
	{"name_of_slashes", {"//"}, "x\n", 0, script("//", "x")},
	{"name_of_255_characters", {std::string(255, 'a')}, "x\n", 0, script(std::string(255, 'a'), "x")},
	{"name_of_256_characters", {std::string(256, 'a')}, "x\n", 1, ""},
	{"second_part_of_256_characters", {"Tools\\" + std::string(256, 'a')}, "x\n", 1, ""},
	{"two_parts_of_255_characters", {std::string(255, 'a') + "\\" + std::string(255, 'b')}, "x\n", 0,
	 script(std::string(255, 'a') + "\\" + std::string(255, 'b'), "x")},
	// Nearly as long as the longest command line that Windows hands a
	// program, 32,767 characters, with room for the program's path.
	{"name_of_120_parts_of_255_characters", {name_of(120 * 256 - 1)}, "x\n", 0,
	 script(name_of(120 * 256 - 1), "x")},
	{"name_of_255_cjk_characters", {times(255, cjk)}, "x\n", 0, script(times(255, cjk), "x"), lost_on_windows},
	{"name_of_256_cjk_characters", {times(256, cjk)}, "x\n", 1, ""},
	{"name_of_127_emoji", {times(127, emoji)}, "x\n", 0, script(times(127, emoji), "x"), lost_on_windows},
	{"name_of_128_emoji", {times(128, emoji)}, "x\n", 1, ""},
	{"name_of_255_bytes_not_utf8", {times(127, broken) + "\xff"}, "x\n", 0,
	 script(times(127, broken) + "\xff", "x"), lost_on_windows},
	{"name_of_256_bytes_not_utf8", {times(128, broken)}, "x\n", 1, ""},
	// Each byte of an ill-formed sequence counts as a unit of its own, so
	// each of these 256-byte names is one unit too long: overlong forms
	// (C0, C1, E0 below A0, F0 below 90), surrogates (ED above 9F), and what
	// lies beyond U+10FFFF (F4 above 8F, and F5 on).
	{"name_of_overlong_c0", {times(128, "\xc0\x80")}, "x\n", 1, ""},
	{"name_of_overlong_c1", {times(128, "\xc1\xbf")}, "x\n", 1, ""},
	{"name_of_overlong_e0", {times(85, "\xe0\x80\x80") + "a"}, "x\n", 1, ""},
	{"name_of_surrogates", {times(85, "\xed\xa0\x80") + "a"}, "x\n", 1, ""},
	{"name_of_overlong_f0", {times(64, "\xf0\x80\x80\x80")}, "x\n", 1, ""},
	{"name_beyond_10ffff_f4", {times(64, "\xf4\x90\x80\x80")}, "x\n", 1, ""},
	{"name_beyond_10ffff_f5", {times(64, "\xf5\x80\x80\x80")}, "x\n", 1, ""},
	// The lowest characters of three and four bytes, and the highest, fit.
	{"name_of_255_u0800", {times(255, "\xe0\xa0\x80")}, "x\n", 0, script(times(255, "\xe0\xa0\x80"), "x"),
	 lost_on_windows},
	{"name_of_127_u10000_and_u10ffff", {times(63, "\xf0\x90\x80\x80") + times(64, "\xf4\x8f\xbf\xbf")},
	 "x\n", 0, script(times(63, "\xf0\x90\x80\x80") + times(64, "\xf4\x8f\xbf\xbf"), "x"), lost_on_windows},
	{"no_argument", {}, "x\n", 1, ""},
	{"two_arguments", {"a", "b"}, "x\n", 1, ""},
	{"two_empty_arguments", {"", ""}, "x\n", 1, ""},
	{"empty_name", {""}, "x\n", 1, ""},
	{"name_of_one_backslash", {"\\"}, "x\n", 1, ""},
	{"name_of_backslashes", {"\\\\\\"}, "x\n", 1, ""},
	{"name_with_newline", {injection("\n")}, "x\n", 1, ""},
	{"name_with_cr", {injection("\r")}, "x\n", 1, ""},
	{"name_with_crlf", {injection("\r\n")}, "x\n", 1, ""},
};

class Script : public testing::TestWithParam<Case> {};

TEST_P(Script, WritesExactly)
{
	const Case &c = GetParam();
	const Expected &want = setup.windows && c.windows ? *c.windows : Expected{c.status, c.out};
	Outcome r = scribe(c.args, {c.in});
	EXPECT_EQ(r.signal, 0);
	EXPECT_EQ(r.status, want.status);
	EXPECT_EQ(r.out, want.out);
	EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Script, testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each row of UTF-8's table of well-formed lead bytes at both its ends: its
// first lead with the lowest second byte that it takes, and its last lead
// with the highest. A name of 255 UTF-16 units of one such character fits,
// as it would not if one of its bytes were taken for a unit of its own.
// Code page 1252 has none of them, so the Windows build refuses them all.
struct Edge {
	const char *name;
	std::string character;
};

void PrintTo(const Edge &e, std::ostream *os) { *os << e.name; }

const Edge edges[] = {
	{"c2_80", "\xc2\x80"},
	{"df_bf", "\xdf\xbf"},
	{"e0_a0_80", "\xe0\xa0\x80"},
	{"e0_bf_bf", "\xe0\xbf\xbf"},
	{"e1_80_80", "\xe1\x80\x80"},
	{"ec_bf_bf", "\xec\xbf\xbf"},
	{"ed_80_80", "\xed\x80\x80"},
	{"ed_9f_bf", "\xed\x9f\xbf"},
	{"ee_80_80", "\xee\x80\x80"},
	{"ef_bf_bf", "\xef\xbf\xbf"},
	{"f0_90_80_80", "\xf0\x90\x80\x80"},
	{"f0_bf_bf_bf", "\xf0\xbf\xbf\xbf"},
	{"f1_80_80_80", "\xf1\x80\x80\x80"},
	{"f3_bf_bf_bf", "\xf3\xbf\xbf\xbf"},
	{"f4_80_80_80", "\xf4\x80\x80\x80"},
	{"f4_8f_bf_bf", "\xf4\x8f\xbf\xbf"},
};

class NameOf255Units : public testing::TestWithParam<Edge> {};

TEST_P(NameOf255Units, Fits)
{
	const std::string &c = GetParam().character;
	// A character of four bytes takes two units.
	const std::string name = c.size() == 4 ? times(127, c) + "a" : times(255, c);
	Outcome r = scribe({name}, {"x\n"});
	const Expected want = setup.windows ? lost_on_windows : Expected{0, script(name, "x")};
	EXPECT_EQ(r.status, want.status);
	EXPECT_EQ(r.out, want.out);
}

INSTANTIATE_TEST_SUITE_P(LeadTable, NameOf255Units, testing::ValuesIn(edges),
                         [](const auto &info) { return std::string(info.param.name); });

// The byte just below the lowest second byte that each row of the table
// takes: with it, the lead and what follows are no character, and count a
// unit each, so that a name of 256 bytes of them is one unit too long.
const Edge below[] = {
	{"c2_7f", "\xc2\x7f"},
	{"e0_9f_80", "\xe0\x9f\x80"},
	{"e1_7f_80", "\xe1\x7f\x80"},
	{"ed_7f_80", "\xed\x7f\x80"},
	{"ee_7f_80", "\xee\x7f\x80"},
	{"f0_8f_80_80", "\xf0\x8f\x80\x80"},
	{"f1_7f_80_80", "\xf1\x7f\x80\x80"},
	{"f4_7f_80_80", "\xf4\x7f\x80\x80"},
};

class NameOf256Bytes : public testing::TestWithParam<Edge> {};

TEST_P(NameOf256Bytes, IsRefused)
{
	const std::string &c = GetParam().character;
	const std::string name = times(256 / c.size(), c) + std::string(256 % c.size(), 'a');
	Outcome r = scribe({name}, {"x\n"});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(BelowTheLeadTable, NameOf256Bytes, testing::ValuesIn(below),
                         [](const auto &info) { return std::string(info.param.name); });

// Each row's character cut one byte short, before a letter: each of its
// bytes counts a unit, as the letter does.
const Edge cut_short[] = {
	{"e0_a0_a", "\xe0\xa0" "a"},
	{"e1_80_a", "\xe1\x80" "a"},
	{"ed_80_a", "\xed\x80" "a"},
	{"ee_80_a", "\xee\x80" "a"},
	{"f0_90_80_a", "\xf0\x90\x80" "a"},
	{"f1_80_80_a", "\xf1\x80\x80" "a"},
	{"f4_80_80_a", "\xf4\x80\x80" "a"},
};

INSTANTIATE_TEST_SUITE_P(CutShort, NameOf256Bytes, testing::ValuesIn(cut_short),
                         [](const auto &info) { return std::string(info.param.name); });

// Every byte value, between two letters of a command, does what the manual
// page says: a line feed, a carriage return and Ctrl-Z end the command, a
// NUL ends it with status 2, a backslash and a double quote are escaped,
// and every other byte is copied as it stands.
class Byte : public testing::TestWithParam<int> {};

TEST_P(Byte, InACommandDoesWhatTheManualSays)
{
	const char b = char(GetParam());
	Expected want = {0, script("E", std::string("a") + b + "b")};
	switch (b) {
	case '\\':
	case '"':
		want.out = script("E", std::string("a\\") + b + "b");
		break;
	case '\n':
	case '\r':
	case '\x1a':
		want.out = script("E", "a");
		break;
	case '\0':
		want = {2, script("E", "a")};
		break;
	}
	Outcome r = scribe({"E"}, {std::string("a") + b + "b\n"});
	EXPECT_EQ(r.status, want.status);
	EXPECT_EQ(r.out, want.out);
}

INSTANTIATE_TEST_SUITE_P(EveryValue, Byte, testing::Range(0, 256), [](const auto &info) {
	char hex[4];
	std::snprintf(hex, sizeof hex, "x%02x", unsigned(info.param));
	return std::string(hex);
});

}  // namespace
