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

// Characters that code page 1252 lacks: 表 takes one UTF-16 code unit, 🚀
// two.
const std::string cjk = "\xe8\xa1\xa8", emoji = "\xf0\x9f\x9a\x80";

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

// Names at the registry's limit of 255 UTF-16 code units a part, and one
// past it, each part a piece repeated and then letters to the count: as the
// registry counts the UTF-16 that a name becomes, a character beyond U+FFFF
// counts two units, and each byte that is no part of a well-formed UTF-8
// character one. The last part is the one measured; any before it are of
// 255 letters. Code page 1252 has none of the pieces but the letter, so the
// Windows build refuses every other name here.
struct NameLength {
	const char *name;
	std::string piece;
	size_t units;  // that the piece counts
	bool fits;     // at 255 units; else 256
	int parts = 1;
};

void PrintTo(const NameLength &n, std::ostream *os) { *os << n.name; }

std::string measured_name(const NameLength &n)
{
	std::string name;
	for (int part = 1; part < n.parts; part++)
		name += std::string(255, 'a') + "\\";
	const size_t units = n.fits ? 255 : 256;
	return name + times(units / n.units, n.piece) + std::string(units % n.units, 'a');
}

const NameLength name_lengths[] = {
	{"letters_255", "a", 1, true},
	{"letters_256", "a", 1, false},
	{"second_part_256", "a", 1, false, 2},
	{"two_parts_255", "a", 1, true, 2},
	// Nearly as long as the longest command line that Windows hands a
	// program, 32,767 characters, with room for the program's path.
	{"120_parts_255", "a", 1, true, 120},
	{"cjk_255", cjk, 1, true},
	{"cjk_256", cjk, 1, false},
	{"emoji_255", emoji, 2, true},
	{"emoji_256", emoji, 2, false},
	// The first two bytes of 表, which no third completes.
	{"broken_cjk_255", "\xe8\xa1", 2, true},
	{"broken_cjk_256", "\xe8\xa1", 2, false},
	// Each row of UTF-8's table of well-formed lead bytes at both its ends:
	// its first lead with the lowest second byte that it takes, and its last
	// lead with the highest.
	{"c2_80", "\xc2\x80", 1, true},
	{"df_bf", "\xdf\xbf", 1, true},
	{"e0_a0_80", "\xe0\xa0\x80", 1, true},
	{"e0_bf_bf", "\xe0\xbf\xbf", 1, true},
	{"e1_80_80", "\xe1\x80\x80", 1, true},
	{"ec_bf_bf", "\xec\xbf\xbf", 1, true},
	{"ed_80_80", "\xed\x80\x80", 1, true},
	{"ed_9f_bf", "\xed\x9f\xbf", 1, true},
	{"ee_80_80", "\xee\x80\x80", 1, true},
	{"ef_bf_bf", "\xef\xbf\xbf", 1, true},
	{"f0_90_80_80", "\xf0\x90\x80\x80", 2, true},
	{"f0_bf_bf_bf", "\xf0\xbf\xbf\xbf", 2, true},
	{"f1_80_80_80", "\xf1\x80\x80\x80", 2, true},
	{"f3_bf_bf_bf", "\xf3\xbf\xbf\xbf", 2, true},
	{"f4_80_80_80", "\xf4\x80\x80\x80", 2, true},
	{"f4_8f_bf_bf", "\xf4\x8f\xbf\xbf", 2, true},
	// No character, a unit a byte: overlong forms (C0, C1, E0 below A0, F0
	// below 90), surrogates (ED above 9F), and what lies beyond U+10FFFF (F4
	// above 8F, and F5 on).
	{"overlong_c0_80", "\xc0\x80", 2, false},
	{"overlong_c1_bf", "\xc1\xbf", 2, false},
	{"overlong_e0_80_80", "\xe0\x80\x80", 3, false},
	{"surrogate_ed_a0_80", "\xed\xa0\x80", 3, false},
	{"overlong_f0_80_80_80", "\xf0\x80\x80\x80", 4, false},
	{"beyond_f4_90_80_80", "\xf4\x90\x80\x80", 4, false},
	{"beyond_f5_80_80_80", "\xf5\x80\x80\x80", 4, false},
	// The byte just below the lowest second byte that each row of the
	// table takes.
	{"below_c2_7f", "\xc2\x7f", 2, false},
	{"below_e0_9f_80", "\xe0\x9f\x80", 3, false},
	{"below_e1_7f_80", "\xe1\x7f\x80", 3, false},
	{"below_ed_7f_80", "\xed\x7f\x80", 3, false},
	{"below_ee_7f_80", "\xee\x7f\x80", 3, false},
	{"below_f0_8f_80_80", "\xf0\x8f\x80\x80", 4, false},
	{"below_f1_7f_80_80", "\xf1\x7f\x80\x80", 4, false},
	{"below_f4_7f_80_80", "\xf4\x7f\x80\x80", 4, false},
	// Each row's character cut one byte short, before a letter.
	{"cut_e0_a0_a", "\xe0\xa0" "a", 3, false},
	{"cut_e1_80_a", "\xe1\x80" "a", 3, false},
	{"cut_ed_80_a", "\xed\x80" "a", 3, false},
	{"cut_ee_80_a", "\xee\x80" "a", 3, false},
	{"cut_f0_90_80_a", "\xf0\x90\x80" "a", 4, false},
	{"cut_f1_80_80_a", "\xf1\x80\x80" "a", 4, false},
	{"cut_f4_80_80_a", "\xf4\x80\x80" "a", 4, false},
};

class NameLengths : public testing::TestWithParam<NameLength> {};

TEST_P(NameLengths, FitAsTheRegistryCountsThem)
{
	const NameLength &row = GetParam();
	const std::string name = measured_name(row);
	const bool fits = row.fits && (!setup.windows || row.piece == "a");
	Outcome r = scribe({name}, {"x\n"});
	EXPECT_EQ(r.status, fits ? 0 : 1);
	EXPECT_EQ(r.out, fits ? script(name, "x") : "");
}

INSTANTIATE_TEST_SUITE_P(Parts, NameLengths, testing::ValuesIn(name_lengths),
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
