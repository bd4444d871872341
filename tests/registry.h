// Files, Wine, and the registry as Wine's Registry Editor shows it.
#pragma once

#include "run.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

std::string slurp(const std::string &path);
void spit(const std::string &path, const std::string &bytes);

// The path of a file of this machine as Wine's programs name it.
std::string windows_path(const std::string &path);

// Runs a Windows program under the launcher, Wine.
Outcome wine(const std::vector<std::string> &args);

// Registry Editor's exports are UTF-16LE; this reads the characters of the
// Basic Multilingual Plane, which is all the tests write.
std::string utf16_to_utf8(const std::string &bytes);

// Whether code page 1252 has a character for the byte, and a text of that
// code page in UTF-8: as a Windows command line carries it to Wine here,
// and as an export, read back, gives it.
bool in_cp1252(unsigned char c);
std::string cp1252_to_utf8(const std::string &text);

// A registry script or export: each key's path, and the lines of its section.
using Keys = std::map<std::string, std::string>;
Keys parse(const std::string &text);

// Exports a key and its sub-keys, or the whole registry for an empty key,
// through the folder dir; nothing when there is no such key.
std::optional<Keys> export_keys(const std::string &dir, const std::string &key);

// Imports scripts with Registry Editor, in one run.
void import(const std::vector<std::string> &files);
