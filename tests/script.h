// The script that the program writes, spelt once for every test, and the
// lengths that put its parts across the end of the program's output buffer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The script for an entry name and a value, the value as it stands between
// its quotes (escaped already), with CR LF line ends.
std::string script(const std::string &name, const std::string &value);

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

// Lengths of a command of one byte to a character, such as "x", that put
// the script's closing lines across the end of the output buffer, whatever
// the length of what goes before the value, up to 256 bytes.
std::vector<size_t> across_buffer_end();
