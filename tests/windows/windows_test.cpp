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

#include <algorithm>
#include <vector>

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

// A version resource's statements as a resource script holds them, one a
// line, with single blanks: the numbers of FILEVERSION and PRODUCTVERSION,
// and each VALUE of its strings, as windres writes them out of a PE file or
// a build wrote them into the script.
std::vector<std::string> version_statements(const std::string &script)
{
	std::vector<std::string> found;
	for (std::string statement : lines_of_words(script)) {
		const bool numbers = statement.rfind("FILEVERSION ", 0) == 0 || statement.rfind("PRODUCTVERSION ", 0) == 0;
		// windres writes "1, 3, 2, 0" where the script had "1,3,2,0".
		if (numbers)
			statement.erase(std::remove(statement.begin() + statement.find(' ') + 1, statement.end(), ' '),
			                statement.end());
		if (numbers || statement.rfind("VALUE ", 0) == 0)
			found.push_back(statement);
	}
	return found;
}

// The version as Explorer's Properties > Details shows it: the resource that
// the build made of src/version.rc.in, whole, with this project's version.
TEST(Exe, CarriesTheProjectsVersion)
{
	ASSERT_FALSE(setup.version.empty()) << "no --version=X.Y.Z";
	ASSERT_FALSE(setup.windres.empty()) << "no --windres=PATH";
	Outcome r = run({setup.windres, "-i", setup.program, "-O", "rc"}, {});
	ASSERT_EQ(r.status, 0) << r.err;
	const auto carried = version_statements(r.out);
	EXPECT_EQ(carried, version_statements(read_file(VERBSCRIBE_VERSION_RC)));
	std::string numbers = setup.version + ".0";
	std::replace(numbers.begin(), numbers.end(), '.', ',');
	for (const std::string &want : {"FILEVERSION " + numbers, "PRODUCTVERSION " + numbers,
	                                "VALUE \"FileVersion\", \"" + setup.version + "\"",
	                                "VALUE \"ProductVersion\", \"" + setup.version + "\""})
		EXPECT_NE(std::find(carried.begin(), carried.end(), want), carried.end()) << want;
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
	Outcome r = scribe({t.entry}, {t.command});
	ASSERT_EQ(r.status, t.status) << "signal " << r.signal << ", errors " << literal(r.err);
	if (t.status != 0) {
		EXPECT_EQ(r.out, "");
		return;
	}
	EXPECT_TRUE(script_imports_entry(r.out, t.entry, t.stored));
}

INSTANTIATE_TEST_SUITE_P(Trips, RoundTrip, testing::ValuesIn(trips),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
