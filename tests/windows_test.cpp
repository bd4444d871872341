// The Windows build as a Windows user gets it: its header and imports, its
// arguments, and scripts imported by a real Registry Editor (Wine's) and
// read back.

#include "encoding.h"
#include "entries.h"
#include "files.h"
#include "headers.h"
#include "regedit.h"
#include "run.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace {

const std::string shell = R"(HKEY_CLASSES_ROOT\Directory\Background\shell\)";
// The same key as the whole registry's export names it.
const std::string classes = R"(HKEY_LOCAL_MACHINE\Software\Classes\Directory\Background\shell\)";

TEST(Exe, IsA64BitConsoleProgramThatLeavesTheStreamModesAlone)
{
	Headers h = headers(setup.program);
	EXPECT_NE(h.magic.find("PE32+"), h.magic.npos) << h.magic;
	EXPECT_NE(h.subsystem.find("Windows CUI"), h.subsystem.npos) << h.subsystem;
	// The streams keep the text mode that the runtime gives them.
	const auto &functions = h.imports["msvcrt.dll"];
	EXPECT_TRUE(functions.count("fputs")) << "the import list was not read";
	EXPECT_FALSE(functions.count("_setmode"));
}

// The string values of the version resource in a PE file, as Explorer's
// Properties > Details reads them: the VS_VERSIONINFO tree, each node a
// length, a value's length, a type, a UTF-16 key and then its value and
// children, each aligned to four bytes.
std::map<std::string, std::string> version_strings(const std::string &exe)
{
	auto u16 = [](const std::string &ascii) {
		std::string s;
		for (char c : ascii)
			s += c, s += '\0';
		return s + std::string(2, '\0');
	};
	auto word = [&](size_t at) { return size_t((unsigned char)exe[at] | (unsigned char)exe[at + 1] << 8); };
	auto text = [&](size_t at) {  // a NUL-terminated UTF-16 string, and where it ends
		size_t end = at;
		while (end + 1 < exe.size() && word(end))
			end += 2;
		return std::make_pair(utf16_to_utf8(exe.substr(at, end - at)), end + 2);
	};
	std::map<std::string, std::string> strings;
	size_t base = exe.find(u16("VS_VERSION_INFO"));
	if (base == exe.npos || base < 6)
		return strings;
	base -= 6;
	auto align = [&](size_t at) { return base + ((at - base + 3) & ~size_t(3)); };
	// Walks a node: its key, then its value, then its children.
	std::function<void(size_t, size_t)> walk = [&](size_t at, size_t depth) {
		size_t length = word(at), value_length = word(at + 2), type = word(at + 4);
		auto [key, after] = text(at + 6);
		size_t value = align(after);
		// Below StringFileInfo, its table, then the strings themselves.
		if (depth == 3 && type == 1 && value_length)
			strings[key] = text(value).first;
		size_t child = align(value + (type == 1 ? 2 * value_length : value_length));
		while (child < at + length && word(child)) {
			walk(child, depth + 1);
			child = align(child + word(child));
		}
	};
	walk(base, 0);
	return strings;
}

// The file version in the resource's fixed part, which Explorer shows as
// "File version": four numbers, such as 1.0.0.0.
std::string fixed_file_version(const std::string &exe)
{
	size_t at = exe.find("\xbd\x04\xef\xfe");
	if (at == exe.npos || at + 16 > exe.size())
		return "";
	auto dword = [&](size_t i) {
		unsigned v = 0;
		for (int b = 3; b >= 0; b--)
			v = v << 8 | (unsigned char)exe[i + b];
		return v;
	};
	unsigned ms = dword(at + 8), ls = dword(at + 12);
	return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xffff) + "." +
	       std::to_string(ls >> 16) + "." + std::to_string(ls & 0xffff);
}

TEST(Exe, CarriesTheProjectsVersion)
{
	ASSERT_FALSE(setup.version.empty()) << "no --version=X.Y.Z";
	std::string exe = slurp(setup.program);
	EXPECT_EQ(fixed_file_version(exe), setup.version + ".0");
	auto strings = version_strings(exe);
	EXPECT_EQ(strings, (std::map<std::string, std::string>{
		{"FileDescription", "Writes a Registry Editor script that adds a command to a folder's background menu"},
		{"FileVersion", setup.version},
		{"ProductName", "verbScribe"},
		{"ProductVersion", setup.version},
		{"LegalCopyright", "Copyright (c) 2026 the verbScribe authors"},
		{"OriginalFilename", "verbScribe.exe"},
	}));
}

TEST(Exe, WildcardReachesMainUnexpanded)
{
	std::string dir = test_folder();
	spit(dir + "match.reg", "");
	std::string pattern = windows_path(dir) + "*.reg";
	Outcome r = scribe({pattern}, {"x\n"});
	EXPECT_EQ(r.status, 0);
	EXPECT_NE(r.out.find("\\shell\\" + pattern + "\\command]"), r.out.npos) << r.out;
}

struct Trip {
	const char *name;
	std::string entry, command;
	int status;
	std::string stored;  // the value read back
};

void PrintTo(const Trip &t, std::ostream *os) { *os << t.name; }

const std::string evil = R"([HKEY_CURRENT_USER\Software\verbScribe Evil])";

const Trip trips[] = {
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
	{"cr_cannot_open_a_key", "Cr", "a\"\r" + evil + "\r@=\"p\"\r\n", 0, "a\""},
	{"ctrl_z_ends_the_value", "CtrlZ", "a\x1a\r\n" + evil + "\r\n", 0, "a"},
	{"utf8_mark_dropped", "Mark", "\xef\xbb\xbfnotepad.exe \"%V\"\r\n", 0, "notepad.exe \"%V\""},
	{"name_of_backslashes_refused", "\\\\", "x\n", 1, ""},
	{"name_with_line_break_refused", "x]\r\n" + evil + "\r\n@=\"p\"\r\n[" + shell + "y", "x\n",
	 1, ""},
};

class RoundTrip : public testing::TestWithParam<Trip> {};

TEST_P(RoundTrip, StoresTheFirstLineExactly)
{
	const Trip &t = GetParam();
	std::string dir = test_folder();
	Outcome r = scribe({t.entry}, {t.command});
	ASSERT_EQ(r.status, t.status) << "signal " << r.signal << ", errors " << literal(r.err);
	if (t.status != 0) {
		EXPECT_EQ(r.out, "");
		return;
	}
	spit(dir + "entry.reg", r.out);
	import({dir + "entry.reg"});
	// The entry's own key holds nothing; its command key holds the value.
	auto keys = export_keys(dir, shell + t.entry);
	ASSERT_TRUE(keys) << "no key " << t.entry;
	EXPECT_EQ(*keys, (Keys{{shell + t.entry, ""},
	                       {shell + t.entry + "\\command", default_value(t.stored)}}));
}

INSTANTIATE_TEST_SUITE_P(Rows, RoundTrip, testing::ValuesIn(trips),
                         [](const auto &info) { return std::string(info.param.name); });

// Whether an import may have made or changed this key: an entry that these
// tests write, its sub-keys, or the keys on the way to it, under either name
// that the registry shows them by.
bool allowed(const std::string &key)
{
	std::string k = lower(key);
	for (std::string root : {"hkey_classes_root\\", "hkey_local_machine\\software\\classes\\"})
		if (k.compare(0, root.size(), root) == 0)
			k = k.substr(root.size());
	static const std::set<std::string> entries = [] {
		std::set<std::string> paths = {"directory\\background\\shell\\random"};
		for (const Trip &t : trips)
			paths.insert("directory\\background\\shell\\" + lower(t.entry));
		return paths;
	}();
	return std::any_of(entries.begin(), entries.end(), [&](const std::string &entry) {
		return within(k, entry) || within(entry, k);
	});
}

// What Wine changes in its registry by itself, with no import at all, as
// seen here by exporting the whole registry, starting a few programs, waiting
// and exporting again, many times over: each a key (with its sub-keys, where
// it ends in a backslash) and the lines that change in it, or all of them.
struct Rewrite {
	const char *key, *line, *why;
};
const Rewrite wine_rewrites[] = {
	{R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\ServiceCurrent)", "",
	 "counts the services started, and a program may start one"},
	{R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\DeviceClasses\)", "\"Linked\"=",
	 "a device's interfaces are unlinked when its service ends after a while idle"},
	{R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\NetworkCards\)", "",
	 "the network adapters, written again when the network service starts"},
	{R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\NetworkCards\)",
	 "", "the same, as 32-bit programs see it"},
	{R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Video\)", "",
	 "the display driver's keys, written again when it starts anew"},
	{R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E968-E325-11CE-BFC1-08002BE10318}\0000)",
	 "\"DriverDateData\"=", "the display adapter's driver date, likewise"},
};

// A key's lines less those that Wine rewrites by itself; nothing for a key
// that it rewrites whole.
std::optional<std::string> steady(const std::string &key, const std::string &lines)
{
	for (const Rewrite &w : wine_rewrites) {
		std::string k = w.key;
		bool tree = k.back() == '\\';
		if (tree)
			k.pop_back();
		if (!(tree ? within(key, k) : key == k))
			continue;
		if (!*w.line)
			return std::nullopt;
		std::istringstream in(lines);
		std::string kept;
		for (std::string line; std::getline(in, line);)
			if (line.compare(0, std::strlen(w.line), w.line) != 0)
				kept += line + "\n";
		return kept;
	}
	return lines;
}

// One import of every row's script and of several hundred random entries:
// each random entry is read back exactly, and nothing outside the entries
// changes.
TEST(Registry, EntriesComeBackExactlyAndChangeNothingElse)
{
	unsigned seed = draw_seed();
	SCOPED_TRACE("VERBSCRIBE_SEED=" + std::to_string(seed) + " repeats this draw");
	std::mt19937 rng(seed);
	std::string dir = test_folder();
	const std::string root = "random\\";
	std::vector<Drawn> drawn = draw(rng, 300, 1252);
	write_all(drawn, 1252, root);

	std::string all;
	ASSERT_NO_FATAL_FAILURE(one_script(drawn, all));
	std::vector<std::string> files = {dir + "random.reg"};
	spit(files.back(), all);
	for (const Trip &t : trips) {
		// Whatever comes out is imported, a refused name's output too.
		files.push_back(dir + t.name + ".reg");
		spit(files.back(), scribe({t.entry}, {t.command}).out);
	}

	auto before = export_keys(dir, "");
	ASSERT_TRUE(before);
	import(files);
	auto after = export_keys(dir, "");
	ASSERT_TRUE(after);

	for (size_t i = 0; i < drawn.size(); i++) {
		const Drawn &d = drawn[i];
		std::string line = first_line(d.command);
		std::string key = to_utf8(1252, classes + root + std::to_string(i) + "\\" + d.name);
		EXPECT_EQ((*after)[key + "\\command"], default_value(to_utf8(1252, line)))
			<< "entry " << literal(d.name) << " command " << literal(d.command)
			<< " (code page 1252; the name is passed in UTF-8)";
		EXPECT_EQ((*after)[key], "") << "entry " << literal(d.name);
	}
	std::vector<std::string> stray;
	for (const auto &[key, lines] : *after) {
		auto was = before->find(key);
		if (allowed(key) || (was != before->end() && steady(key, was->second) == steady(key, lines)))
			continue;
		if (was != before->end() || steady(key, lines))
			stray.push_back("changed: " + key);
	}
	for (const auto &[key, lines] : *before)
		if (!after->count(key) && !allowed(key) && steady(key, lines))
			stray.push_back("removed: " + key);
	EXPECT_TRUE(stray.empty()) << testing::PrintToString(stray);
	EXPECT_GT(after->size(), 1000u) << "the export held too few keys to be the whole registry";
	EXPECT_TRUE(after->count(classes + "Open a terminal\\command"))
		<< "the entries were not imported";
}

}  // namespace
