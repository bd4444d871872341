#include "script.h"

std::string script(const std::string &name, const std::string &value)
{
	return "Windows Registry Editor Version 5.00\r\n\r\n"
	       "[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\" + name + "\\command]\r\n"
	       "@=\"" + value + "\"\r\n\r\n";
}

const std::vector<size_t> buffer_sizes = {4 << 10, 8 << 10, 16 << 10, 32 << 10, 64 << 10};

std::vector<size_t> across_buffer_ends(const std::vector<size_t> &buffer_sizes)
{
	std::vector<size_t> lengths;
	for (size_t size : buffer_sizes)
		for (size_t before = 0; before <= 256 + 4; before++)
			lengths.push_back(size - before);
	return lengths;
}
