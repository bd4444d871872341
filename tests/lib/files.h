// A file's bytes, read or written whole, and its lines as words; files
// opened for a child's standard streams.
#pragma once

#include <string>
#include <vector>

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);

// Each line of a text with its words joined by one blank, as a tool's
// report lines up what the test compares.
std::vector<std::string> lines_of_words(const std::string &text);

// An open descriptor that a test hands a child as a standard stream (a
// file, a pipe's end, a device), closed when it goes; one that did not open
// fails the test.
struct Fd {
	int fd;
	explicit Fd(int opened);
	~Fd();
	Fd(const Fd &) = delete;
	Fd &operator=(const Fd &) = delete;
};

// The file at path, made to hold the bytes given, open for reading at its
// start.
int holding(const std::string &path, const std::string &bytes);
