// The whole registry, exported before and after one import of every round
// trip's script and of several hundred random entries, in a Wine prefix of
// its own: each random entry is read back exactly, and nothing outside the
// entries changes.

#include "encoding.h"
#include "entries.h"
#include "files.h"
#include "regedit.h"
#include "run.h"
#include "round_trips.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// The same key as the whole registry's export names it.
const std::string classes = R"(HKEY_LOCAL_MACHINE\Software\Classes\Directory\Background\shell\)";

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

// What Wine is known to change in its registry by itself, with no import at
// all, at times that no test can wait for: each a key (with its sub-keys,
// where it ends in a backslash) and the lines that change in it, or all of
// them. What else this Wine changes by itself the test sees in the same run.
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

// The control set that CurrentControlSet links to, which a whole export
// lists a second time under its own name (Wine 10 does, Wine 8 did not).
const std::string current = R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\)";
const std::string set001 = R"(HKEY_LOCAL_MACHINE\System\ControlSet001\)";

// A key's lines less those that Wine rewrites by itself; nothing for a key
// that it rewrites whole.
std::optional<std::string> steady(std::string key, const std::string &lines)
{
	if (lower(key).compare(0, set001.size(), lower(set001)) == 0)
		key = current + key.substr(set001.size());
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

// The keys that differ from one export to the other, less what Wine is
// known to rewrite by itself, each with how: "changed" or "removed".
std::map<std::string, std::string> differences(const Keys &from, const Keys &to)
{
	std::map<std::string, std::string> changes;
	for (const auto &[key, lines] : to) {
		auto was = from.find(key);
		if (was != from.end() ? steady(key, was->second) != steady(key, lines) : bool(steady(key, lines)))
			changes[key] = "changed";
	}
	for (const auto &[key, lines] : from)
		if (!to.count(key) && steady(key, lines))
			changes[key] = "removed";
	return changes;
}

// One import of every row's script and of several hundred random entries:
// each random entry is read back exactly, and nothing outside the entries
// changes.
TEST(Registry, EntriesComeBackExactlyAndChangeNothingElse)
{
	SeededDraw draw;
	std::string dir = test_folder();
	const std::string root = "random\\";
	std::vector<Drawn> drawn;
	std::string all;
	ASSERT_NO_FATAL_FAILURE(draw_and_write(draw.rng, registry_entries, registry_code_page, root, drawn, all));
	std::vector<std::string> files = {dir + "random.reg"};
	write_file(files.back(), all);
	for (const Trip &t : trips) {
		// Whatever comes out is imported, a refused name's output too.
		files.push_back(dir + t.name + ".reg");
		write_file(files.back(), scribe({t.entry}, {t.command}).out);
	}

	// A control: the same programs, with nothing to import, show what this
	// Wine changes in its registry by itself meanwhile.
	std::string nothing = dir + "nothing.reg";
	write_file(nothing, "Windows Registry Editor Version 5.00\r\n\r\n");
	auto before = export_keys(dir, "");
	ASSERT_TRUE(before);
	import({nothing});
	auto control = export_keys(dir, "");
	ASSERT_TRUE(control);
	import(files);
	auto after = export_keys(dir, "");
	ASSERT_TRUE(after);
	const auto by_itself = differences(*before, *control);

	expect_stored(*after, drawn, registry_code_page, classes, root);
	std::vector<std::string> stray;
	for (const auto &[key, how] : differences(*control, *after))
		if (!allowed(key) && !by_itself.count(key))
			stray.push_back(how + ": " + key);
	EXPECT_TRUE(stray.empty()) << testing::PrintToString(stray) << "\nchanged by Wine itself meanwhile: "
	                           << testing::PrintToString(by_itself);
	// A fresh prefix holds some 2,400 keys under Wine 8, 11,400 under Wine 10.
	EXPECT_GT(after->size(), 1000u) << "the export held too few keys to be the whole registry";
	EXPECT_TRUE(after->count(classes + "Open a terminal\\command"))
		<< "the entries were not imported";
}

}  // namespace
