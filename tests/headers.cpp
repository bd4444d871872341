/*
 * Runs objdump -p on a program and sorts its report into a Headers line by line, by each line's
 * first words; what carries over between lines is the DLL whose imports are being listed.
 */
#include "headers.h"

#include "run.h"

#include <cctype>
#include <sstream>

#include <gtest/gtest.h>

Headers headers(const std::string &program)
{
	Headers h;
	Outcome r = run({setup.objdump}, {"-p", program});
	EXPECT_EQ(r.status, 0) << setup.objdump << ": " << r.err;
	std::istringstream in(r.out);
	std::string dll;  // the DLL whose imports the lines list
	for (std::string line; std::getline(in, line);) {
		std::istringstream words(line);
		std::string first, second, third;
		// Words that a line lacks stay empty, and first[0] of an empty string is a NUL, no hex
		// digit.
		words >> first >> second >> third;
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
		else if (!dll.empty() && std::isxdigit((unsigned char)first[0]) && !third.empty())
			h.imports[dll].insert(third);
	}
	return h;
}
