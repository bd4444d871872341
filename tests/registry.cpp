// Files, Wine, and the registry as Wine's Registry Editor shows it.

#include "registry.h"

#include "run.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

std::string slurp(const std::string &path)
{
	std::ifstream f(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(f), {}};
}

void spit(const std::string &path, const std::string &bytes)
{
	std::ofstream(path, std::ios::binary) << bytes;
}

// The path of a file of this machine as Wine's programs name it.
std::string windows_path(const std::string &path)
{
	std::string w = "Z:" + path;
	std::replace(w.begin(), w.end(), '/', '\\');
	return w;
}

Outcome wine(const std::vector<std::string> &args) { return run(setup.launcher, args); }

namespace {

// Runs Registry Editor. Once in a few dozen runs of the Windows suite, a
// Wine process ends with status 1 and no message, with many others
// starting beside it; an import or an export gives the same result when
// made again, so a failed one is made once more, and said so.
Outcome regedit(std::vector<std::string> args)
{
	args.insert(args.begin(), "regedit");
	Outcome r = wine(args);
	if (r.status != 0) {
		std::printf("regedit ended with status %d, signal %d (%s); made again\n", r.status,
		            r.signal, r.err.c_str());
		r = wine(args);
	}
	return r;
}

}  // namespace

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

std::optional<Keys> export_keys(const std::string &dir, const std::string &key)
{
	std::string file = dir + "export.reg";
	std::remove(file.c_str());
	std::vector<std::string> args = {"/E", windows_path(file)};
	if (!key.empty())
		args.push_back(key);
	Outcome r = regedit(args);
	EXPECT_EQ(r.status, 0) << r.err;
	std::string bytes = slurp(file);
	if (bytes.empty())
		return std::nullopt;
	return parse(utf16_to_utf8(bytes));
}

void import(const std::vector<std::string> &files)
{
	std::vector<std::string> args = {"/S"};
	for (auto &f : files)
		args.push_back(windows_path(f));
	Outcome r = regedit(args);
	ASSERT_EQ(r.status, 0) << r.err;
}

namespace {

// Code page 1252's characters from 0x80, in Unicode; 0 where it has none.
const char16_t cp1252_high[32] = {
	0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
	0x2039, 0x0152, 0, 0x017d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013,
	0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178};

}  // namespace

bool in_cp1252(unsigned char c) { return c < 0x80 || c >= 0xa0 || cp1252_high[c - 0x80]; }

std::string cp1252_to_utf8(const std::string &text)
{
	std::string s;
	for (unsigned char c : text) {
		unsigned u = c >= 0x80 && c < 0xa0 ? cp1252_high[c - 0x80] : c;
		s += u < 0x80 ? std::string(1, char(u)) : utf16_to_utf8({char(u & 0xff), char(u >> 8)});
	}
	return s;
}

