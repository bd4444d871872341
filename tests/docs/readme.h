// The READMEs' fenced blocks, run as their info strings say (readme.cpp
// tells how).
#pragma once

#include <map>
#include <string>

// Runs every block of the Markdown file name, a path in the source tree,
// and fails the test at each block that does not do what it says; its sh
// blocks in the shell given, "dash" or "bash".
void run_blocks(const std::string &name, const std::string &shell = "bash");

// Runs every example of the manual page at path likewise: those at the prompt
// "$ " as sh blocks, and those at "C:\> " as cmd ones. The page shows no
// script: scripts says what each script that the examples write holds, as
// Registry Editor reads it.
void run_examples(const std::string &path, const std::string &shell,
                  const std::map<std::string, std::string> &scripts);
