// The script that the program writes, spelt once for every test.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The script for an entry name and a value, the value as it stands between
// its quotes (escaped already), with CR LF line ends.
std::string script(const std::string &name, const std::string &value);

// The sizes of output buffer that a stream may choose, 4 to 64 KiB.
extern const std::vector<size_t> buffer_sizes;

// Lengths of a command of one byte to a character, such as "x", that put
// the script's closing lines across the end of an output buffer of each size
// given, whatever the length of what goes before the value, up to 256 bytes.
std::vector<size_t> across_buffer_ends(const std::vector<size_t> &buffer_sizes);
