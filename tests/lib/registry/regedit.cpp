/*
 * Drives Wine's command-line tools and turns what they export into Keys that tests can compare.
 * Each command goes through wine(), which puts the shared setup.launcher before it; WineLocale
 * alters that launcher for as long as it lives. An entry check imports a script, exports the entry
 * to a file, parses it and deletes the entry, so that the next check does not find it.
 */
#include "regedit.h"

#include "encoding.h"
#include "files.h"
#include "script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

std::string windows_path(const std::string &path)
{
	// Wine maps drive Z: to the root of the Unix file system, so path must be absolute: /tmp/a.reg
	// becomes Z:\tmp\a.reg.
	std::string w = "Z:" + path;
	std::replace(w.begin(), w.end(), '/', '\\');
	return w;
}

Outcome wine(const std::vector<std::string> &args) { return run(setup.launcher, args); }

WineLocale::WineLocale(const std::string &locale) : saved(setup.launcher)
{
	// env sets the variable and then starts the launcher's own words, which follow it. The
	// launcher is shared, so no other thread may be using it meanwhile.
	setup.launcher.insert(setup.launcher.begin(), {"env", "VERBSCRIBE_WINE_LOCALE=" + locale});
}

WineLocale::~WineLocale() { setup.launcher = saved; }

std::string lower(std::string key)
{
	// tolower is undefined for negative values, which bytes from 0x80 up would be where char is
	// signed.
	for (char &c : key)
		c = char(std::tolower((unsigned char)c));
	return key;
}

bool within(const std::string &key, const std::string &path)
{
	// The backslash test keeps a sibling out: A\Bc begins with A\B but is not within it.
	return key.compare(0, path.size(), path) == 0 &&
	       (key.size() == path.size() || key[path.size()] == '\\');
}

Keys parse(const std::string &text)
{
	Keys keys;
	std::istringstream in(text);
	// section points into the map, whose elements stay in place as others are added. Lines before
	// the first header are dropped.
	std::string line, *section = nullptr;
	while (std::getline(in, line)) {
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		// Only the outer brackets go, so a key may contain brackets itself.
		if (line.size() > 1 && line.front() == '[' && line.back() == ']')
			section = &keys[line.substr(1, line.size() - 2)];
		else if (section && !line.empty())
			*section += line + "\n";
	}
	return keys;
}

std::string default_value(const std::string &value)
{
	return "@=\"" + escaped(value) + "\"\n";
}

std::optional<Keys> export_keys(const std::string &dir, const std::string &key)
{
	std::string file = dir + "export.reg";
	// An export left by an earlier call would otherwise pass for this one's.
	std::remove(file.c_str());
	std::vector<std::string> args = {"regedit", "/E", windows_path(file)};
	if (!key.empty())
		args.push_back(key);
	Outcome r = wine(args);
	EXPECT_EQ(r.status, 0) << "signal " << r.signal << ", errors " << r.err;
	std::string bytes = read_file(file);
	// A missing key shows as no bytes exported, not by the exit status, which is expected to be 0
	// either way.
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
	ASSERT_EQ(r.status, 0) << "signal " << r.signal << ", errors " << r.err;
}

namespace {

// Imports a script, exports the entry of that name under the background
// menu through the folder dir, and deletes the entry again: the keys that
// the import made there, or nothing where it made none.
std::optional<Keys> import_entry(const std::string &dir, const std::string &script, const std::string &name)
{
	import({script});
	auto keys = export_keys(dir, background_menu + name);
	if (keys) {
		EXPECT_EQ(wine({"reg", "delete", background_menu + name, "/f"}).status, 0) << "deleting " << name;
	}
	return keys;
}

}  // namespace

testing::AssertionResult imports_entry(const std::string &file, const std::string &name,
                                       const std::optional<std::string> &command)
{
	// Keeps the last slash, as export_keys appends its file name directly: /tmp/t/entry.reg gives
	// /tmp/t/.
	const auto keys = import_entry(file.substr(0, file.rfind('/') + 1), file, name);
	if (!keys)
		return testing::AssertionFailure() << "nothing was imported for " << name;
	// The whole maps are compared, so an extra sub-key or value fails too. No command expects an
	// empty section, while an empty command expects @="".
	const Keys entry = {{background_menu + name, ""},
	                    {background_menu + name + "\\command", command ? default_value(*command) : ""}};
	if (*keys != entry)
		return testing::AssertionFailure() << "the import made " << testing::PrintToString(*keys) << ", not "
		                                   << testing::PrintToString(entry);
	return testing::AssertionSuccess();
}

testing::AssertionResult script_imports_entry(const std::string &script, const std::string &name,
                                              const std::optional<std::string> &command)
{
	const std::string file = test_folder() + "entry.reg";
	write_file(file, script);
	return imports_entry(file, name, command);
}
