/*
 * Draws random entries, runs the program on each and checks what the registry then holds. draw
 * makes the names and commands in the code page's bytes, write_all stores each run's outcome
 * beside its entry, and one_script joins the outputs for a single import. expect_stored compares
 * the exported keys with what entry_key and first_line predict. An entry's index is part of its
 * key, so the vector has to keep its order from writing to checking.
 */
#include "entries.h"

#include "encoding.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

namespace {

bool begins_with_a_mark(const std::string &command)
{
	// A command shorter than the mark compares unequal, so an empty one passes.
	for (const std::string mark : {"\xef\xbb\xbf", "\xff\xfe", "\xfe\xff"})
		if (command.compare(0, mark.size(), mark) == 0)
			return true;
	return false;
}

}  // namespace

std::vector<Drawn> draw(std::mt19937 &rng, int count, unsigned code_page)
{
	// n must be above zero. The generator's sequence is fixed by the standard and the remainder
	// adds nothing of the library's own, so a seed repeats its draw.
	auto pick = [&](size_t n) { return size_t(rng() % n); };
	const std::vector<std::string> &high = characters(code_page);
	std::vector<std::string> backslash_trail;
	std::copy_if(high.begin(), high.end(), std::back_inserter(backslash_trail),
	             [](const std::string &c) { return c.size() == 2 && c[1] == '\\'; });
	auto from_0x80 = [&] {
		// The emptiness test comes first, so a code page without such characters draws from high
		// and spends no pick(2).
		const auto &set = !backslash_trail.empty() && pick(2) ? backslash_trail : high;
		return set[pick(set.size())];
	};
	// A printable ASCII character; in a name, no backslash, which would
	// make a sub-key.
	auto ascii = [&](bool backslash) {
		// pick(95) gives 0 to 94, hence 0x20 to 0x7e: no control byte and no DEL.
		char c;
		do
			c = char(' ' + pick(95));
		while (c == '\\' && !backslash);
		return std::string(1, c);
	};
	const std::string special_name = "[]\"=@;% ";
	// No NUL, which makes a script not to be imported.
	const std::string special_command = "\\\"\r\n\x1a\t";
	std::vector<Drawn> drawn(count);
	for (Drawn &d : drawn) {
		// One to three parts of one to twelve characters each, so no part is empty.
		for (size_t parts = 1 + pick(3), p = 0; p < parts; p++) {
			if (p)
				d.name += '\\';
			for (size_t n = 1 + pick(12); n > 0; n--) {
				switch (pick(4)) {
				case 0: d.name += special_name[pick(special_name.size())]; break;
				case 1: d.name += from_0x80(); break;
				default: d.name += ascii(false);
				}
			}
		}
		// Drawn again where it begins with a byte-order mark, which the
		// program drops (UTF-8's) or takes for text that it cannot write
		// (UTF-16's): such a command is not stored as it stands, and the
		// program's own table tests what becomes of it.
		do {
			d.command.clear();
			// The length may be 0, which tests an empty command.
			for (size_t n = pick(40); n > 0; n--) {
				switch (pick(4)) {
				case 0: d.command += special_command[pick(special_command.size())]; break;
				case 1: d.command += from_0x80(); break;
				default: d.command += ascii(true);
				}
			}
		} while (begins_with_a_mark(d.command));
	}
	return drawn;
}

void write_all(std::vector<Drawn> &drawn, unsigned code_page, const std::string &root)
{
	// Each index goes to one worker alone, so the threads write to different elements and need no
	// lock.
	std::atomic<size_t> next{0};
	// hardware_concurrency may return 0 where the count is unknown; two workers are the least.
	std::vector<std::thread> workers(std::max(2u, std::thread::hardware_concurrency()));
	for (auto &w : workers)
		w = std::thread([&] {
			for (size_t i; (i = next++) < drawn.size();) {
				// The index keeps apart two entries that drew the same name.
				std::string name = to_utf8(code_page, root + std::to_string(i) + "\\" + drawn[i].name);
				drawn[i].written = scribe({name}, {drawn[i].command});
			}
		});
	for (auto &w : workers)
		w.join();
}

unsigned draw_seed()
{
	const char *fixed = std::getenv("VERBSCRIBE_SEED");
	return fixed ? std::strtoul(fixed, nullptr, 10) : std::random_device{}();
}

void one_script(const std::vector<Drawn> &drawn, std::string &all)
{
	// sizeof counts the closing NUL, hence the 1 less. Later scripts are joined from the blank
	// line after their header.
	const size_t header = sizeof "Windows Registry Editor Version 5.00\r\n" - 1;
	for (size_t i = 0; i < drawn.size(); i++) {
		const Outcome &w = drawn[i].written;
		// A failure returns from this function only; all then holds the scripts before the failed
		// entry.
		ASSERT_EQ(w.status, 0) << "entry " << literal(drawn[i].name) << " command "
		                       << literal(drawn[i].command) << "\nsignal " << w.signal
		                       << ", output " << literal(w.out) << ", errors " << literal(w.err);
		all += w.out.substr(i ? header : 0);
	}
}

void draw_and_write(std::mt19937 &rng, int count, unsigned code_page, const std::string &root,
                    std::vector<Drawn> &drawn, std::string &script)
{
	drawn = draw(rng, count, code_page);
	write_all(drawn, code_page, root);
	one_script(drawn, script);
}

std::string entry_key(const std::string &menu, const std::string &root, size_t i, const Drawn &d,
                      unsigned code_page)
{
	return to_utf8(code_page, menu + root + std::to_string(i) + "\\" + d.name);
}

void expect_stored(const Keys &keys, const std::vector<Drawn> &drawn, unsigned code_page,
                   const std::string &menu, const std::string &root)
{
	for (size_t i = 0; i < drawn.size(); i++) {
		const Drawn &d = drawn[i];
		const std::string key = entry_key(menu, root, i, d, code_page);
		// A missing key must not look like a key without values, whose section is the empty
		// string.
		auto stored = [&](const std::string &k) {
			auto at = keys.find(k);
			return at == keys.end() ? std::string("(no key)") : at->second;
		};
		EXPECT_EQ(stored(key + "\\command"), default_value(to_utf8(code_page, first_line(d.command))))
			<< "entry " << literal(d.name) << " command " << literal(d.command) << " (code page " << code_page
			<< "; the name is passed in UTF-8)";
		EXPECT_EQ(stored(key), "") << "entry " << literal(d.name);
	}
}

std::string first_line(const std::string &command)
{
	// Without an ending byte the search gives npos, and substr keeps the whole command.
	return command.substr(0, command.find_first_of("\n\r\x1a"));
}

std::string literal(const std::string &s)
{
	std::string out = "\"";
	for (unsigned char c : s) {
		// Octal escapes stop after three digits, where a hexadecimal one would swallow digits that
		// follow: 0x1a before "b" becomes \032b.
		char oct[8];
		std::snprintf(oct, sizeof oct, "\\%03o", c);
		out += c == '\\' || c == '"' ? std::string{'\\', char(c)}
		       : c >= 0x20 && c < 0x7f ? std::string(1, char(c))
		                               : oct;
	}
	return out + "\"";
}
