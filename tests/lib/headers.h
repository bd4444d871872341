// A program's headers, as objdump -p shows them.
#pragma once

#include <map>
#include <set>
#include <string>

struct Headers {
	std::string format;            // objdump's name of the file's format
	std::string magic, subsystem;  // the lines that name them, in a PE file
	// The shared libraries that the program names: the NEEDED entries of an
	// ELF file, the DLL names of a PE file.
	std::set<std::string> libraries;
	// The functions that a PE file imports, by DLL.
	std::map<std::string, std::set<std::string>> imports;
};

// Reads the headers through the objdump that ctest passes; a test fails
// where it cannot.
Headers headers(const std::string &program);
