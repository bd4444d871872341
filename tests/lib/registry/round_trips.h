// The round trips of the Windows build through Wine's Registry Editor: an
// entry name, a command, and what the registry holds afterwards. The round
// trips and the whole-registry check both import them.
#pragma once

#include "regedit.h"

#include <ostream>
#include <string>

struct Trip {
	const char *name;
	std::string entry, command;
	int status;
	std::string stored;  // the value read back
};

inline void PrintTo(const Trip &t, std::ostream *os) { *os << t.name; }

// A key of another branch, which an entry must never open.
inline const std::string foreign_key = R"([HKEY_CURRENT_USER\Software\verbScribe Evil])";

inline const Trip trips[] = {
	{"blanks_and_quotes", "Open a terminal", "wt.exe -d \"%V\"\n", 0, "wt.exe -d \"%V\""},
	{"quoted_program_path", "Open App", R"("C:\Program Files\App\app.exe" "%V")", 0,
	 R"("C:\Program Files\App\app.exe" "%V")"},
	{"unc_path", "Share", R"(\\server\share\tool.exe /d \\server\share)" "\n", 0,
	 R"(\\server\share\tool.exe /d \\server\share)"},
	{"doubled_and_trailing_backslashes", "Slashes", R"(C:\\Tools\ "end\\" \)" "\r\n", 0,
	 R"(C:\\Tools\ "end\\" \)"},
	{"percent_signs", "Percent", "cmd.exe /k echo %V %1 %% %PATH%\n", 0,
	 "cmd.exe /k echo %V %1 %% %PATH%"},
	{"empty_command", "Empty", "", 0, ""},
	{"name_makes_a_sub_key", R"(Tools\Sub)", "sub.exe\n", 0, "sub.exe"},
	{"name_of_255_characters", std::string(255, 'n'), "x\n", 0, "x"},
	{"cr_cannot_open_a_key", "Cr", "a\"\r" + foreign_key + "\r@=\"p\"\r\n", 0, "a\""},
	{"ctrl_z_ends_the_value", "CtrlZ", "a\x1a\r\n" + foreign_key + "\r\n", 0, "a"},
	{"utf8_mark_dropped", "Mark", "\xef\xbb\xbfnotepad.exe \"%V\"\r\n", 0, "notepad.exe \"%V\""},
	{"name_of_backslashes_refused", "\\\\", "x\n", 1, ""},
	{"name_with_line_break_refused", "x]\r\n" + foreign_key + "\r\n@=\"p\"\r\n[" + background_menu + "y", "x\n",
	 1, ""},
};
