// A file's bytes, read or written whole.
#pragma once

#include <string>

std::string slurp(const std::string &path);
void spit(const std::string &path, const std::string &bytes);
