// The script that the program writes, spelt once for every test, and the
// lengths that put its parts across the end of the program's output buffer.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// The script for an entry name and a value, the value as it stands between
// its quotes (escaped already), with CR LF line ends.
std::string script(const std::string &name, const std::string &value);

// A string as a script spells it between quotes: each backslash and double
// quote after a backslash.
std::string escaped(const std::string &value);

// The bytes in each of the program's two stream buffers, as the build sets
// them.
constexpr size_t buffer_size = VERBSCRIBE_BUFFER_SIZE;

// How many bytes the program's output buffer holds before the entry name,
// and before the value for an entry of that name: the script's own, but
// that the Windows build's text stream holds each line end as LF alone, and
// makes it CR LF only as it writes the buffer out.
size_t before_name();
size_t before_value(const std::string &name);

// A name of n bytes, parts of 255 characters or fewer between backslashes.
std::string name_of(size_t n);

// An entry name and a command of which the first write that overflows the
// output buffer is that of one part of the script: the name, which ends
// past the buffer's end; the text after a name that fills the buffer to its
// last byte; an escape, and a copied byte, at its last byte. Each command
// goes on for four buffers more, and ends in a newline. (The Windows build
// takes no name as long as the larger buffers: Windows hands a program a
// command line of at most 32,767 characters.)
struct OverflowingPart {
	const char *name;
	std::string entry, command;
};
inline void PrintTo(const OverflowingPart &p, std::ostream *os) { *os << p.name; }
std::vector<OverflowingPart> parts_at_buffer_end();

// Lengths of a command of one byte to a character, such as "x", under an
// entry of that name, that put the script's closing lines across the end of
// the output buffer: the seventeen around the one that fills it.
std::vector<size_t> across_buffer_end(const std::string &name);
