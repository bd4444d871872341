// The script written for each entry name and command, byte for byte.

#include "run.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

#define CRLF "\r\n"
#define HEAD "Windows Registry Editor Version 5.00" CRLF CRLF
#define KEY "[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\"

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

const Case cases[] = {
	{"open_terminal_here", {"Open Terminal here"}, "wt.exe -d \"%V\"\n", 0,
	 HEAD R"([HKEY_CLASSES_ROOT\Directory\Background\shell\Open Terminal here\command])" CRLF
	      R"(@="wt.exe -d \"%V\"")" CRLF CRLF},
	{"quoted_path_with_blanks", {"App"}, R"("C:\Program Files\App\app.exe" "%V")" "\n", 0,
	 HEAD KEY R"(App\command])" CRLF
	      R"(@="\"C:\\Program Files\\App\\app.exe\" \"%V\"")" CRLF CRLF},
	{"empty_input", {"E"}, "", 0, HEAD KEY R"(E\command])" CRLF R"(@="")" CRLF CRLF},
	{"only_a_newline", {"E"}, "\n", 0, HEAD KEY R"(E\command])" CRLF R"(@="")" CRLF CRLF},
	{"only_the_first_line", {"E"}, "first\nsecond \"x\"\n", 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="first")" CRLF CRLF},
	{"no_final_newline", {"E"}, "notepad.exe", 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="notepad.exe")" CRLF CRLF},
	{"backslashes_doubled", {"E"}, R"(\\server\share\)", 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="\\\\server\\share\\")" CRLF CRLF},
	{"backslash_then_quote", {"E"}, R"(a\"b)", 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="a\\\"b")" CRLF CRLF},
	{"other_bytes_copied", {"E"}, " \t%1 %% \x80\xff ~ \n", 0,
	 HEAD KEY R"(E\command])" CRLF "@=\" \t%1 %% \x80\xff ~ \"" CRLF CRLF},
	{"crlf_ends_the_line", {"E"}, "cmd.exe /k\r\nsecond\r\n", 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="cmd.exe /k")" CRLF CRLF},
	{"lone_cr_ends_the_command", {"E"},
	 "a\"\r[HKEY_CURRENT_USER\\Software\\Evil]\r@=\"p\n", 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="a\"")" CRLF CRLF},
	{"nul_ends_the_command", {"E"}, std::string("a\0b\n", 4), 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="a")" CRLF CRLF},
	{"ctrl_z_ends_the_command", {"E"}, "a\x1a" "b\n", 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="a")" CRLF CRLF},
	{"utf8_mark_dropped", {"E"}, "\xef\xbb\xbf\"C:\\a b\\x.exe\" \"%V\"\r\n", 0,
	 HEAD KEY R"(E\command])" CRLF R"(@="\"C:\\a b\\x.exe\" \"%V\"")" CRLF CRLF},
	{"only_a_utf8_mark", {"E"}, "\xef\xbb\xbf", 0, HEAD KEY R"(E\command])" CRLF R"(@="")" CRLF CRLF},
	{"utf8_mark_inside_copied", {"E"}, "a\xef\xbb\xbf\n", 0,
	 HEAD KEY R"(E\command])" CRLF "@=\"a\xef\xbb\xbf\"" CRLF CRLF},
	{"begun_utf8_mark_copied", {"E"}, "\xef\xbb\"x", 0,
	 HEAD KEY R"(E\command])" CRLF "@=\"\xef\xbb\\\"x\"" CRLF CRLF},
	{"other_third_byte_copied", {"E"}, "\xef\xbb\xbe\n", 0,
	 HEAD KEY R"(E\command])" CRLF "@=\"\xef\xbb\xbe\"" CRLF CRLF},
	{"begun_utf16_mark_copied", {"E"}, "\xff\xff\xfe\n", 0,
	 HEAD KEY R"(E\command])" CRLF "@=\"\xff\xff\xfe\"" CRLF CRLF},
	{"lone_fe_copied", {"E"}, "\xfe", 0, HEAD KEY R"(E\command])" CRLF "@=\"\xfe\"" CRLF CRLF},
	{"utf16le_writes_nothing", {"E"}, std::string("\xff\xfew\0t\0.\0e\0x\0e\0\r\0\n\0", 16), 2, ""},
	{"utf16be_writes_nothing", {"E"}, std::string("\xfe\xff\0w\0t\0\n", 9), 2, ""},
	{"only_a_utf16_mark_writes_nothing", {"E"}, "\xff\xfe", 2, ""},
	{"backslash_at_either_end_kept", {R"(\Tools\\Sub\)"}, "x\n", 0,
	 HEAD KEY R"(\Tools\\Sub\\command])" CRLF R"(@="x")" CRLF CRLF},
	{"name_with_blanks_and_percent", {" Open %V here "}, "x\n", 0,
	 HEAD KEY R"( Open %V here \command])" CRLF R"(@="x")" CRLF CRLF},
	{"name_kept_verbatim", {R"(Tools\Sub [1] "q")"}, "x\n", 0,
	 HEAD KEY R"(Tools\Sub [1] "q"\command])" CRLF R"(@="x")" CRLF CRLF},
	{"name_with_bytes_from_0x80", {"Termin\xc3\xa1l \xe2\x82\xac"}, "x\n", 0,
	 HEAD KEY "Termin\xc3\xa1l \xe2\x82\xac\\command]" CRLF R"(@="x")" CRLF CRLF,
	 Expected{0, HEAD KEY "Termin\xe1l \x80\\command]" CRLF R"(@="x")" CRLF CRLF}},
	{"name_outside_cp1252_emoji", {"\xf0\x9f\x9a\x80 Launch"}, "x\n", 0,
	 HEAD KEY "\xf0\x9f\x9a\x80 Launch\\command]" CRLF R"(@="x")" CRLF CRLF, lost_on_windows},
	{"name_outside_cp1252_arrow", {"Terminal \xe2\x86\x92 here"}, "x\n", 0,
	 HEAD KEY "Terminal \xe2\x86\x92 here\\command]" CRLF R"(@="x")" CRLF CRLF, lost_on_windows},
	{"name_outside_cp1252_fullwidth", {"\xef\xbc\xb4\xef\xbd\x85\xef\xbd\x92\xef\xbd\x8d"}, "x\n", 0,
	 HEAD KEY "\xef\xbc\xb4\xef\xbd\x85\xef\xbd\x92\xef\xbd\x8d\\command]" CRLF R"(@="x")" CRLF CRLF,
	 lost_on_windows},
	{"name_outside_cp1252_fullwidth_quote", {"a\xef\xbc\x82" "b"}, "x\n", 0,
	 HEAD KEY "a\xef\xbc\x82" "b\\command]" CRLF R"(@="x")" CRLF CRLF, lost_on_windows},
	{"name_outside_cp1252_polish", {"\xc5\x81\xc3\xb3" "d\xc5\xba"}, "x\n", 0,
	 HEAD KEY "\xc5\x81\xc3\xb3" "d\xc5\xba\\command]" CRLF R"(@="x")" CRLF CRLF, lost_on_windows},
	{"help_is_a_name", {"--help"}, "x\n", 0,
	 HEAD KEY R"(--help\command])" CRLF R"(@="x")" CRLF CRLF},
	{"slash_option_is_a_name", {"/?"}, "x\n", 0,
	 HEAD KEY R"(/?\command])" CRLF R"(@="x")" CRLF CRLF},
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

INSTANTIATE_TEST_SUITE_P(Rows, Script, testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
