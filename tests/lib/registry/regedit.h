// Wine, and the registry as Wine's Registry Editor imports and exports it.
#pragma once

#include "run.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The path of a file of this machine as Wine's programs name it.
std::string windows_path(const std::string &path);

// Runs a Windows program under the launcher, Wine.
Outcome wine(const std::vector<std::string> &args);

// While it lives, every Wine process that the launcher starts runs in the
// Unix locale given, from which Wine takes the ANSI code page; outside it,
// C.UTF-8, which gives code page 1252.
class WineLocale {
	std::vector<std::string> saved;

public:
	explicit WineLocale(const std::string &locale);
	~WineLocale();
	WineLocale(const WineLocale &) = delete;
	WineLocale &operator=(const WineLocale &) = delete;
};

// A key's path in lower case, to compare as the registry does.
std::string lower(std::string key);

// Whether key is path itself or one of its sub-keys.
bool within(const std::string &key, const std::string &path);

// A registry script or export: each key's path, and the lines of its section.
using Keys = std::map<std::string, std::string>;
Keys parse(const std::string &text);

// The section of a key that holds a default value and nothing else, as an
// export writes it.
std::string default_value(const std::string &value);

// Exports a key and its sub-keys, or the whole registry for an empty key,
// through the folder dir; nothing when there is no such key.
std::optional<Keys> export_keys(const std::string &dir, const std::string &key);

// Imports scripts with Registry Editor, in one run.
void import(const std::vector<std::string> &files);

// The key path of the background menu's entries, ending in a backslash.
inline const std::string background_menu = R"(HKEY_CLASSES_ROOT\Directory\Background\shell\)";

// Imports the script file with Registry Editor, reads back the entry of
// that name under the background menu, and deletes it again: success where
// the import made the entry with its own key empty and the command as its
// command key's value (or, for none, no value at all), and nothing else
// under it.
testing::AssertionResult imports_entry(const std::string &file, const std::string &name,
                                       const std::optional<std::string> &command);

// The same for a script's bytes, written into the test's folder first.
testing::AssertionResult script_imports_entry(const std::string &script, const std::string &name,
                                              const std::optional<std::string> &command);
