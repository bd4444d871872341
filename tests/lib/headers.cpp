#include "headers.h"

#include "run.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

Headers headers(const std::string &program)
{
	Headers h;
	Outcome r = run({setup.objdump}, {"-p", program});
	EXPECT_EQ(r.status, 0) << setup.objdump << ": " << r.err;
	std::istringstream in(r.out);
	std::string dll;  // the DLL whose imports the lines list
	for (std::string line; std::getline(in, line);) {
		std::istringstream split(line);
		std::vector<std::string> words{std::istream_iterator<std::string>(split), {}};
		words.resize(std::max<size_t>(words.size(), 3));
		const std::string &first = words[0], &second = words[1], &third = words[2];
		if (line.empty())
			dll.clear();
		else if (size_t at = line.find("file format "); at != line.npos && h.format.empty())
			h.format = line.substr(at + 12);
		else if (first == "Magic")
			h.magic = line;
		else if (first == "Subsystem")
			h.subsystem = line;
		else if (first == "NEEDED")
			h.libraries.insert(second);
		else if (first == "DLL" && second == "Name:")
			h.libraries.insert(dll = third);
		// An imported function's line begins with its address and ends with
		// its name; the columns between differ from one binutils to another
		// (2.44 adds a "<none>" before the hint).
		else if (!dll.empty() && std::isxdigit((unsigned char)first[0]) && !third.empty())
			h.imports[dll].insert(words.back());
	}
	return h;
}
