/*
 * Reads and writes files whole, in binary mode so that no byte is translated, and wraps open
 * descriptors.
 */
#include "files.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

std::string read_file(const std::string &path)
{
	// A file that does not open reads as empty.
	std::ifstream f(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(f), {}};
}

void write_file(const std::string &path, const std::string &bytes)
{
	// The temporary stream closes as the statement ends, so holding() then opens a file that has
	// its bytes.
	std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> lines_of_words(const std::string &text)
{
	std::vector<std::string> found;
	std::istringstream lines(text);
	for (std::string line; std::getline(lines, line);) {
		std::istringstream words(line);
		std::string word, joined;
		while (words >> word)
			joined += (joined.empty() ? "" : " ") + word;
		found.push_back(joined);
	}
	return found;
}

Fd::Fd(int opened) : fd(opened) { EXPECT_GE(fd, 0) << "a descriptor to hand the child did not open"; }

Fd::~Fd()
{
	// The constructor's check does not stop the test, so fd may be negative here.
	if (fd >= 0)
		close(fd);
}

int holding(const std::string &path, const std::string &bytes)
{
	write_file(path, bytes);
	return open(path.c_str(), O_RDONLY);
}
