#include "script.h"

#include "run.h"

#include <algorithm>
#include <utility>

std::string script(const std::string &name, const std::string &value)
{
	return "Windows Registry Editor Version 5.00\r\n\r\n"
	       "[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\" + name + "\\command]\r\n"
	       "@=\"" + value + "\"\r\n\r\n";
}

namespace {

// The bytes of the script before the first \x01 in it, as the output
// buffer holds them; the script's only CRs are those of its line ends.
size_t held_before_mark(const std::string &text)
{
	const std::string before = text.substr(0, text.find('\x01'));
	return before.size() - (setup.windows ? size_t(std::count(before.begin(), before.end(), '\r')) : 0);
}

}  // namespace

size_t before_name() { return held_before_mark(script("\x01", "")); }

size_t before_value(const std::string &name) { return held_before_mark(script(name, "\x01")); }

std::string name_of(size_t n)
{
	std::string name;
	while (name.size() < n)
		name += name.size() % 256 == 255 ? '\\' : 'a';
	// A name that ends in a backslash names no part there.
	if (n > 1 && name.back() == '\\')
		std::swap(name[n - 1], name[n - 2]);
	return name;
}

std::vector<size_t> across_buffer_end()
{
	std::vector<size_t> lengths;
	for (size_t before = 0; before <= 256 + 4; before++)
		lengths.push_back(buffer_size - before);
	return lengths;
}
