// The script that the program writes, spelt once for every test.
#pragma once

#include <string>

// The script for an entry name and a value, the value as it stands between
// its quotes (escaped already), with CR LF line ends.
std::string script(const std::string &name, const std::string &value);
