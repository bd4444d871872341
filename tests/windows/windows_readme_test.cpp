// What the READMEs say that Wine alone can try: the Windows README's blocks,
// its cmd and batch lines and the scripts that they write, imported; and
// the README's way for scripts made on Linux, imported under the code pages.

#include "encoding.h"
#include "entries.h"
#include "readme.h"
#include "regedit.h"
#include "run.h"

#include <gtest/gtest.h>

namespace {

TEST(Readme, EveryBlockOfTheWindowsReadmeRuns) { run_blocks("packaging/README.windows.md"); }

// A script made on Linux as the README makes it: the native program's, for
// the entry and command, turned by iconv into the encoding (UTF-16LE after
// its byte-order mark), in the file.
Outcome made_on_linux(const std::string &name, const std::string &command, const std::string &encoding,
                      const std::string &file)
{
	const std::string mark = encoding == "UTF-16LE" ? "printf '\\377\\376'; " : "";
	return run({"sh", "-c", "{ " + mark + "printf '%s\\n' \"$2\" | \"$0\" \"$1\" | iconv -f UTF-8 -t \"$4\"; } > \"$3\"",
	            setup.native, name, command, file, encoding},
	           {});
}

// The way the README gives for scripts made on Linux: the native program's
// UTF-8, turned into UTF-16LE after a byte-order mark, which Registry Editor
// reads the same in every code page, with characters that none of them
// holds all of.
TEST(LinuxScript, Utf16ImportsExactlyInEveryLocale)
{
	ASSERT_FALSE(setup.native.empty()) << "no --native=PATH";
	const std::string name = "\xf0\x9f\x9a\x80 \xc5\x81\xc3\xb3" "d\xc5\xba \xe8\xa1\xa8\xe7\xa4\xba";
	const std::string command = "notepad.exe \"C:\\\xe8\xa1\xa8\\\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\"";
	std::string dir = test_folder();
	Outcome made = made_on_linux(name, command, "UTF-16LE", dir + "entry.reg");
	ASSERT_EQ(made.status, 0) << made.err;
	for (unsigned number : {932u, 1252u, 1251u, 1256u}) {
		NEEDS_LOCALE(locale_of(number));
		WineLocale in(locale_of(number));
		EXPECT_TRUE(imports_entry(dir + "entry.reg", name, command)) << "code page " << number;
	}
}

// A script that the native program writes in UTF-8 and iconv then turns
// into code page 932: read right under 932, 表 (95 5C) and ソ (83 5C)
// included, as the conversion comes after the escaping.
TEST(LinuxScript, Cp932AfterTheProgramImportsExactly)
{
	ASSERT_FALSE(setup.native.empty()) << "no --native=PATH";
	NEEDS_LOCALE(locale_of(932));
	WineLocale in(locale_of(932));
	const std::string name = "\xe8\xa1\xa8\xe7\xa4\xba";  // 表示
	const std::string command = "notepad.exe \"C:\\\xe8\xa1\xa8\\\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\"";
	std::string dir = test_folder();
	Outcome made = made_on_linux(name, command, "CP932", dir + "entry.reg");
	ASSERT_EQ(made.status, 0) << made.err;
	EXPECT_TRUE(imports_entry(dir + "entry.reg", name, command));
}

// A command file that is in code page 932 already when the native program
// reads it: the program cannot know the code page, and escapes the trail
// byte 0x5C of 表 as a backslash. Registry Editor reads 表, then that
// backslash with the one before the quote as one backslash, and the quote
// then ends the value short of the rest of the line: Wine's sets no value at
// all, and the entry runs nothing. (Before a byte that it does not take for
// an escape, Wine's Registry Editor drops the stray backslash, and reads it
// right.)
TEST(LinuxScript, Cp932CommandFileIsMisreadByTheNativeProgram)
{
	ASSERT_FALSE(setup.native.empty()) << "no --native=PATH";
	NEEDS_LOCALE(locale_of(932));
	WineLocale in(locale_of(932));
	const std::string command = "notepad.exe \"C:\\\x95\x5c\"";  // "C:\表" in CP932
	Outcome made = run({setup.native}, {"Misread"}, {command + "\n"});
	ASSERT_EQ(made.status, 0) << made.err;
	EXPECT_NE(made.out.find("C:\\\\\x95\x5c\x5c\\\""), std::string::npos) << literal(made.out);
	EXPECT_TRUE(script_imports_entry(made.out, "Misread", std::nullopt));
}

}  // namespace
