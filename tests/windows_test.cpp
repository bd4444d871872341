// The Windows build as a Windows user gets it: its header and imports, its
// arguments, and scripts imported by a real Registry Editor (Wine's) and
// read back.

#include "run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace {

const std::string shell = R"(HKEY_CLASSES_ROOT\Directory\Background\shell\)";

std::string slurp(const std::string &path)
{
	std::ifstream f(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(f), {}};
}

void spit(const std::string &path, const std::string &bytes)
{
	std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder for one test's files.
std::string scratch()
{
	const auto *t = testing::UnitTest::GetInstance()->current_test_info();
	std::string id = std::string(t->test_suite_name()) + "." + t->name();
	std::replace(id.begin(), id.end(), '/', '-');
	auto dir = std::filesystem::path(testing::TempDir()) / ("verbScribe-" + id);
	std::filesystem::remove_all(dir);
	std::filesystem::create_directories(dir);
	return dir.string() + "/";
}

// The path of a file of this machine as Wine's programs name it.
std::string windows_path(const std::string &path)
{
	std::string w = "Z:" + path;
	std::replace(w.begin(), w.end(), '/', '\\');
	return w;
}

Outcome wine(const std::vector<std::string> &args) { return run(setup.launcher, args); }

// Registry Editor exports are UTF-16LE; every key and value that a test
// compares is ASCII, so the rest need only stay distinct.
std::string utf16_to_utf8(const std::string &bytes)
{
	std::string s;
	for (size_t i = bytes.size() >= 2 && bytes[0] == '\xff' && bytes[1] == '\xfe' ? 2 : 0;
	     i + 1 < bytes.size(); i += 2) {
		unsigned u = (unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8;
		if (u < 0x80) {
			s += char(u);
		} else if (u < 0x800) {
			s += char(0xc0 | u >> 6), s += char(0x80 | (u & 0x3f));
		} else {
			s += char(0xe0 | u >> 12), s += char(0x80 | (u >> 6 & 0x3f));
			s += char(0x80 | (u & 0x3f));
		}
	}
	return s;
}

// An exported registry: each key's path, and the lines of its section.
using Keys = std::map<std::string, std::string>;

Keys parse(const std::string &text)
{
	Keys keys;
	std::istringstream in(text);
	std::string line, *section = nullptr;
	while (std::getline(in, line)) {
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		if (line.size() > 1 && line.front() == '[' && line.back() == ']')
			section = &keys[line.substr(1, line.size() - 2)];
		else if (section && !line.empty())
			*section += line + "\n";
	}
	return keys;
}

// Exports a key and its sub-keys, or the whole registry for an empty key;
// nothing when there is no such key.
std::optional<Keys> export_keys(const std::string &dir, const std::string &key)
{
	std::string file = dir + "export.reg";
	std::remove(file.c_str());
	std::vector<std::string> args = {"regedit", "/E", windows_path(file)};
	if (!key.empty())
		args.push_back(key);
	Outcome r = wine(args);
	EXPECT_EQ(r.status, 0) << r.err;
	std::string bytes = slurp(file);
	if (bytes.empty())
		return std::nullopt;
	return parse(utf16_to_utf8(bytes));
}

void import(const std::vector<std::string> &files)
{
	std::vector<std::string> args = {"regedit", "/S"};
	for (auto &f : files)
		args.push_back(windows_path(f));
	Outcome r = wine(args);
	ASSERT_EQ(r.status, 0) << r.err;
}

// The section of a key that holds a default value and nothing else.
std::string default_value(const std::string &value)
{
	std::string quoted;
	for (char c : value) {
		if (c == '\\' || c == '"')
			quoted += '\\';
		quoted += c;
	}
	return "@=\"" + quoted + "\"\n";
}

// The text of a command, readable in a failure message.
std::string shown(const std::string &s)
{
	std::string out;
	for (unsigned char c : s) {
		char hex[8];
		std::snprintf(hex, sizeof hex, "\\x%02x", c);
		out += c >= 0x20 && c < 0x7f && c != '\\' ? std::string(1, char(c)) : c == '\\' ? "\\\\" : hex;
	}
	return out;
}

TEST(Exe, IsA64BitConsoleProgramThatLeavesTheStreamModesAlone)
{
	Outcome r = run({setup.objdump}, {"-p", setup.program});
	ASSERT_EQ(r.status, 0) << r.err;
	std::istringstream in(r.out);
	std::string line, magic, subsystem;
	std::set<std::string> functions;
	bool msvcrt = false;
	while (std::getline(in, line)) {
		std::istringstream words(line);
		std::string first, second, third;
		words >> first >> second >> third;
		if (line.empty())
			msvcrt = false;
		else if (first == "Magic")
			magic = line;
		else if (first == "Subsystem")
			subsystem = line;
		else if (first == "DLL" && second == "Name:")
			msvcrt = third == "msvcrt.dll";
		else if (msvcrt && std::isxdigit((unsigned char)first[0]) && !third.empty())
			functions.insert(third);
	}
	EXPECT_NE(magic.find("PE32+"), magic.npos) << magic;
	EXPECT_NE(subsystem.find("Windows CUI"), subsystem.npos) << subsystem;
	// The streams keep the text mode that the runtime gives them.
	EXPECT_TRUE(functions.count("fputs")) << "the import list was not read";
	EXPECT_FALSE(functions.count("_setmode"));
}

TEST(Exe, WildcardReachesMainUnexpanded)
{
	std::string dir = scratch();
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
	{"blanks_and_quotes", "Open Terminal here", "wt.exe -d \"%V\"\n", 0, "wt.exe -d \"%V\""},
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
	{"cr_cannot_open_a_key", "Cr", "a\"\r" + evil + "\r@=\"p\"\r\n", 0, "a\""},
	{"nul_ends_the_value", "Nul", std::string("a\0", 2) + "\r\n" + evil + "\r\n", 0, "a"},
	{"ctrl_z_ends_the_value", "CtrlZ", "a\x1a\r\n" + evil + "\r\n", 0, "a"},
	{"name_with_line_break_refused", "x]\r\n" + evil + "\r\n@=\"p\"\r\n[" + shell + "y", "x\n",
	 1, ""},
};

class RoundTrip : public testing::TestWithParam<Trip> {};

TEST_P(RoundTrip, StoresTheFirstLineExactly)
{
	const Trip &t = GetParam();
	std::string dir = scratch();
	Outcome r = scribe({t.entry}, {t.command});
	ASSERT_EQ(r.status, t.status);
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

TEST(RoundTrip, RandomCommandsComeBackExactly)
{
	const char *fixed = std::getenv("VERBSCRIBE_SEED");
	unsigned seed = fixed ? std::strtoul(fixed, nullptr, 10) : std::random_device{}();
	SCOPED_TRACE("seed " + std::to_string(seed) + " (set VERBSCRIBE_SEED to repeat)");
	std::mt19937 rng(seed);
	const std::string special = std::string("\\\"\r\n\0\x1a\t", 7);
	auto pick = [&](int n) { return int(rng() % n); };

	std::string dir = scratch();
	std::vector<std::string> commands, files;
	for (int i = 0; i < 40; i++) {
		std::string cmd;
		for (int n = pick(40); n > 0; n--)
			cmd += pick(4) ? char(' ' + pick(95)) : special[pick(special.size())];
		Outcome r = scribe({"random\\" + std::to_string(i)}, {cmd});
		ASSERT_EQ(r.status, 0) << shown(cmd);
		files.push_back(dir + std::to_string(i) + ".reg");
		spit(files.back(), r.out);
		commands.push_back(cmd);
	}
	import(files);
	auto keys = export_keys(dir, shell + "random");
	ASSERT_TRUE(keys);
	for (size_t i = 0; i < commands.size(); i++) {
		const std::string &cmd = commands[i];
		std::string line = cmd.substr(0, cmd.find_first_of(std::string("\n\r\0\x1a", 4)));
		EXPECT_EQ((*keys)[shell + "random\\" + std::to_string(i) + "\\command"], default_value(line))
			<< "command " << i << ": " << shown(cmd);
	}
}

std::string lower(std::string s)
{
	for (char &c : s)
		c = char(std::tolower((unsigned char)c));
	return s;
}

// Whether key is path itself or one of its sub-keys.
bool within(const std::string &key, const std::string &path)
{
	return key.compare(0, path.size(), path) == 0 &&
	       (key.size() == path.size() || key[path.size()] == '\\');
}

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

TEST(Registry, ImportsChangeNoKeyOutsideTheirEntries)
{
	std::string dir = scratch();
	auto before = export_keys(dir, "");
	ASSERT_TRUE(before);
	std::vector<std::string> files;
	for (const Trip &t : trips) {
		// Whatever comes out is imported, a refused name's output too.
		files.push_back(dir + t.name + ".reg");
		spit(files.back(), scribe({t.entry}, {t.command}).out);
	}
	import(files);
	auto after = export_keys(dir, "");
	ASSERT_TRUE(after);

	// Wine rewrites its display driver's keys at every process start.
	auto volatile_key = [](const std::string &k) {
		return lower(k).rfind("hkey_local_machine\\system\\currentcontrolset\\control\\video", 0) == 0;
	};
	std::vector<std::string> stray;
	for (const auto &[key, lines] : *after) {
		auto was = before->find(key);
		if ((was == before->end() || was->second != lines) && !allowed(key) && !volatile_key(key))
			stray.push_back("changed: " + key);
	}
	for (const auto &[key, lines] : *before)
		if (!after->count(key) && !volatile_key(key))
			stray.push_back("removed: " + key);
	EXPECT_TRUE(stray.empty()) << testing::PrintToString(stray);
	EXPECT_GT(after->size(), 1000u) << "the export held too few keys to be the whole registry";
	EXPECT_TRUE(after->count(R"(HKEY_LOCAL_MACHINE\Software\Classes\Directory\Background\shell\Open Terminal here\command)"))
		<< "the entries were not imported";
}

}  // namespace
