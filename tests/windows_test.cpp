// The Windows build as a Windows user gets it: its header and imports, its
// arguments, and scripts imported by a real Registry Editor (Wine's) and
// read back.

#include "encoding.h"
#include "entries.h"
#include "files.h"
#include "headers.h"
#include "regedit.h"
#include "run.h"
#include "round_trips.h"

#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {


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
	std::string exe = read_file(setup.program);
	EXPECT_EQ(fixed_file_version(exe), setup.version + ".0");
	std::map<std::string, std::string> expected;
	std::ifstream in(VERBSCRIBE_VERSION_STRINGS);
	for (std::string line; std::getline(in, line);)
		if (size_t eq = line.find('='); eq != line.npos)
			expected[line.substr(0, eq)] = line.substr(eq + 1);
	ASSERT_EQ(expected.size(), 6u) << "the strings of " VERBSCRIBE_VERSION_STRINGS;
	EXPECT_EQ(version_strings(exe), expected);
}

// Every link of the same source gives the same exe, a contributor's build as
// much as the release's: the linker stamps no time into the COFF header
// (TimeDateStamp, 8 bytes into the header that the DOS stub's e_lfanew, at
// 0x3C, points to), whether SOURCE_DATE_EPOCH is set or not.
TEST(Exe, CarriesNoTimeStamp)
{
	const std::string exe = read_file(setup.program);
	auto dword = [&](size_t at) {
		unsigned v = 0;
		for (size_t b = 4; b-- > 0;)
			v = v << 8 | (unsigned char)exe.at(at + b);
		return v;
	};
	const size_t header = dword(0x3c);
	ASSERT_EQ(exe.substr(header, 4), std::string("PE\0\0", 4));
	EXPECT_EQ(dword(header + 8), 0u);
}

TEST(Exe, WildcardReachesMainUnexpanded)
{
	std::string dir = test_folder();
	write_file(dir + "match.reg", "");
	std::string pattern = windows_path(dir) + "*.reg";
	Outcome r = scribe({pattern}, {"x\n"});
	EXPECT_EQ(r.status, 0);
	EXPECT_NE(r.out.find("\\shell\\" + pattern + "\\command]"), r.out.npos) << r.out;
}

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
	write_file(dir + "entry.reg", r.out);
	auto keys = import_entry(dir, dir + "entry.reg", t.entry);
	ASSERT_TRUE(keys) << "no key " << t.entry;
	EXPECT_EQ(*keys, entry_keys(t.entry, t.stored));
}

INSTANTIATE_TEST_SUITE_P(Trips, RoundTrip, testing::ValuesIn(trips),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
