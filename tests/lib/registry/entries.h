// Random entries for the registry round trips, and the program run for
// each of them at once.
#pragma once

#include "regedit.h"
#include "run.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct Drawn {
	std::string name, command;  // in the code page's bytes
	Outcome written;
};

// Entries drawn from a code page's characters: names with the script
// format's own characters and those from 0x80 drawn often, and backslashes
// only between parts; commands with the bytes that end or escape a value,
// none beginning with a byte-order mark.
// Where the code page has characters whose trail byte is a backslash, half
// of those from 0x80 are such characters.
std::vector<Drawn> draw(std::mt19937 &rng, int count, unsigned code_page);

// The draws of the tests, each from a generator of its own seeded with the
// run's seed: the whole-registry check's, under code page 1252, and one
// under each code page. windows/draws_driver.cpp runs them for many seeds.
constexpr unsigned registry_code_page = 1252;
constexpr int registry_entries = 300, code_page_entries = 40;

// Writes each entry's script, under the key path root, with the name
// handed over in UTF-8 as Wine takes arguments, as many at once as there
// are cores.
void write_all(std::vector<Drawn> &drawn, unsigned code_page, const std::string &root);

// The seed of a draw: VERBSCRIBE_SEED, where it is set, repeats one.
unsigned draw_seed();

// A test's random draws, from a seed of draw_seed()'s, which every failure
// of the test names.
struct SeededDraw {
	SeededDraw()
	    : seed(draw_seed()),
	      trace(__FILE__, __LINE__, "VERBSCRIBE_SEED=" + std::to_string(seed) + " repeats this draw"), rng(seed)
	{
	}
	unsigned seed;
	testing::ScopedTrace trace;
	std::mt19937 rng;
};

// The written scripts as one, with the header once; a test fails at the
// first entry that was not written.
void one_script(const std::vector<Drawn> &drawn, std::string &all);

// A round trip's entries: drawn, each written under the key path root (a
// sub-key of the background menu), and their scripts joined into one; a
// test fails at the first entry that was not written.
void draw_and_write(std::mt19937 &rng, int count, unsigned code_page, const std::string &root,
                    std::vector<Drawn> &drawn, std::string &script);

// The key of the drawn entry number i under the key path menu and root, in
// UTF-8, as an export names it.
std::string entry_key(const std::string &menu, const std::string &root, size_t i, const Drawn &d,
                      unsigned code_page);

// Each drawn entry as the exported keys hold it, under menu and root: its
// own key empty, and its command key the first line of its command.
void expect_stored(const Keys &keys, const std::vector<Drawn> &drawn, unsigned code_page,
                   const std::string &menu, const std::string &root);

// What the program stores of a command: its bytes up to the first that ends
// the value.
std::string first_line(const std::string &command);

// A text as a C++ string literal, to paste back into a test.
std::string literal(const std::string &s);
