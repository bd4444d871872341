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

std::string escaped(const std::string &value)
{
	std::string out;
	for (char c : value) {
		if (c == '\\' || c == '"')
			out += '\\';
		out += c;
	}
	return out;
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

std::vector<OverflowingPart> parts_at_buffer_end()
{
	const std::string rest(4 * buffer_size, 'x');
	const size_t value_at = before_value("E");
	std::vector<OverflowingPart> parts = {
		{"copied_byte", "E", rest + "\n"},
		{"escape", "E", std::string(buffer_size - value_at, 'x') + "\\" + rest + "\n"},
	};
	if (!setup.windows || buffer_size < 32000) {
		parts.push_back({"name", name_of(buffer_size - before_name() + 1), rest + "\n"});
		parts.push_back({"text_after_the_name", name_of(buffer_size - before_name()), rest + "\n"});
	}
	return parts;
}

std::vector<size_t> across_buffer_end(const std::string &name)
{
	const size_t fill = buffer_size - before_value(name);
	std::vector<size_t> lengths;
	for (size_t n = fill - 8; n <= fill + 8; n++)
		lengths.push_back(n);
	return lengths;
}
