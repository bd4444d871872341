// The READMEs run: every fenced block in them is run, compared or imported,
// or says that it is not. A block's info string tells which:
//   sh         shell lines, run natively with verbScribe on the PATH, in a
//              folder of their own that the file's later blocks share
//   sh ci      shell lines that .ci/run itself runs, in the source tree
//   cmd        lines typed into cmd.exe, run under Wine's cmd in that folder
//   bat        a batch file, run there under Wine's cmd
//   reg FILE   the text that the blocks before it left in FILE, as Registry
//              Editor reads it: UTF-16LE after its byte-order mark, code
//              page 1252 without one; then imported. Each block that writes
//              FILE through verbScribe must leave that text: the next reg
//              FILE block's, or where none follows, the last one before it
//   reg        a script to import as it stands
//   text       an illustration, not a command
// Under Wine every script is imported by Registry Editor and read back: each
// value that a script sets is there, and each key that it deletes is gone.

#include "readme.h"

#include "encoding.h"
#include "files.h"
#include "regedit.h"
#include "run.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

namespace {

struct Block {
	int line;          // where its fence opens
	std::string kind;  // the info string's first word
	std::string arg;   // the rest
	std::string text;  // its lines, each ending in a newline
};

// The records that a reader of tests/docs/ prints: each the line where it
// begins, a tab, its kind and more words, a newline, its lines, and a NUL.
std::vector<Block> records(const std::string &reader, const std::string &path)
{
	Outcome r = run({setup.source + "/tests/docs/" + reader, path}, {});
	EXPECT_EQ(r.status, 0) << r.err;
	std::vector<Block> found;
	std::istringstream all(r.out);
	for (std::string record; std::getline(all, record, '\0');) {
		size_t tab = record.find('\t'), eol = record.find('\n');
		std::istringstream info(record.substr(tab + 1, eol - tab - 1));
		Block b{std::stoi(record.substr(0, tab)), "", "", record.substr(eol + 1)};
		info >> b.kind;
		std::getline(info >> std::ws, b.arg);
		found.push_back(b);
	}
	return found;
}

// The literal displays of a manual page's EXAMPLES section, as blocks: one
// that begins with the prompt "$ " is sh, one that begins with "C:\> " is
// cmd, and the prompts go. Any other is of no kind, which no test runs.
std::vector<Block> examples(const std::string &path)
{
	std::vector<Block> found;
	for (Block &display : records("manual-displays.sh", path)) {
		if (display.kind != "EXAMPLES")
			continue;
		Block b{display.line, "", "", ""};
		std::istringstream lines(display.text);
		for (std::string text; std::getline(lines, text);) {
			for (const auto &[prompt, kind] : {std::pair<std::string, std::string>{"$ ", "sh"}, {"C:\\> ", "cmd"}})
				if (text.rfind(prompt, 0) == 0 && (b.text.empty() || b.kind == kind)) {
					b.kind = kind;
					text = text.substr(prompt.size());
				}
			b.text += text + "\n";
		}
		found.push_back(b);
	}
	return found;
}

// A script's text as Registry Editor under Western European Windows reads it.
std::string as_read(const std::string &bytes)
{
	return bytes.rfind("\xff\xfe", 0) == 0 ? utf16_to_utf8(bytes) : to_utf8(1252, bytes);
}

std::string crlf(const std::string &text)
{
	std::string s;
	for (char c : text)
		s += c == '\n' ? "\r\n" : std::string(1, c);
	return s;
}

// Every value that a script sets is read back from the registry, and every
// key that it deletes is gone.
void read_back(const std::string &dir, const std::string &script, const std::string &where)
{
	for (const auto &[key, lines] : parse(script)) {
		if (key[0] == '-') {
			EXPECT_FALSE(export_keys(dir, key.substr(1))) << where << ": " << key << " is still there";
			continue;
		}
		auto keys = export_keys(dir, key);
		ASSERT_TRUE(keys) << where << ": no key " << key;
		std::istringstream in(lines);
		for (std::string line; std::getline(in, line);) {
			// "NAME"=- deletes the value NAME: no line of the key names it.
			if (line.size() > 2 && line.compare(line.size() - 2, 2, "=-") == 0) {
				const std::string value = "\n" + line.substr(0, line.size() - 1);
				EXPECT_EQ(("\n" + (*keys)[key]).find(value), std::string::npos)
					<< where << ": " << key << " still holds\n" << (*keys)[key];
				continue;
			}
			EXPECT_NE((*keys)[key].find(line + "\n"), std::string::npos)
				<< where << ": " << key << " holds\n" << (*keys)[key] << "not " << line;
		}
	}
}

// Whether the lines run verbScribe (or verbScribe.exe) with a quoted name,
// and then send what it writes to a script, NAME.reg: where the quoted name
// stands (at, length), and the script's name.
bool writes_script(const std::string &lines, size_t &at, size_t &length, std::string &reg)
{
	const std::string program = "verbScribe", exe = ".exe", suffix = ".reg";
	for (size_t call = lines.find(program); call != lines.npos; call = lines.find(program, call + 1)) {
		size_t after = call + program.size();
		if (lines.compare(after, exe.size(), exe) == 0)
			after += exe.size();
		const size_t quote = lines.find_first_not_of(' ', after);
		if (quote == lines.npos || (lines[quote] != '"' && lines[quote] != '\''))
			continue;
		const size_t close = lines.find(lines[quote], quote + 1);
		const size_t to = lines.find('>', close);
		if (close == lines.npos || to == lines.npos)
			continue;
		const size_t name = lines.find_first_not_of(' ', to + 1);
		const size_t end = std::min(lines.find_first_of(" ;)&|\n", name), lines.size());
		if (name == lines.npos || end - name <= suffix.size() ||
		    lines.compare(end - suffix.size(), suffix.size(), suffix) != 0)
			continue;
		at = quote, length = close + 1 - quote, reg = lines.substr(name, end - name);
		return true;
	}
	return false;
}

// One document's blocks as a reader runs them, in a folder of the
// document's own: each as its kind says, then every one that a shell runs
// again, pasted in order into one shell.
class Document {
public:
	Document(const std::string &name, const std::string &shell, const std::vector<Block> &all,
	         const std::map<std::string, std::string> &scripts)
	    : name(name), shell(shell), dir(test_folder() + std::filesystem::path(name).stem().string() + "/"),
	      all(all), scripts(scripts)
	{
		std::filesystem::create_directories(dir);
		// The folder of a user who unpacked the ZIP, or has verbScribe on the
		// PATH.
		std::filesystem::create_directories(bin);
		std::filesystem::create_symlink(setup.windows ? setup.native : setup.program, bin + "/verbScribe");
		if (setup.windows)
			std::filesystem::copy_file(setup.program, dir + "verbScribe.exe");
	}

	void run_block(const Block &b)
	{
		at = &b;
		const std::string where = name + ":" + std::to_string(b.line);
		const std::string file = dir + "block" + std::to_string(++count);
		// .ci/run runs sh ci blocks, the README's test command ("sh ci tests")
		// among them.
		if (b.kind == "text" || (b.kind == "sh" && (b.arg == "ci" || b.arg == "ci tests")))
			return;
		if (b.kind == "sh" || (setup.windows && (b.kind == "cmd" || b.kind == "bat"))) {
			shell_block(b, file, where);
		} else if (b.kind == "reg" && !b.arg.empty()) {
			// Natively, what the sh blocks before it wrote; under Wine, what
			// any did, which Registry Editor then imports.
			if (!setup.windows && last != "sh")
				return;
			EXPECT_EQ(as_read(read_file(dir + b.arg)), crlf(b.text)) << where << ": " << b.arg;
			if (setup.windows)
				imported(dir + b.arg, b, where);
		} else if (b.kind == "reg" && setup.windows) {
			write_file(file + ".reg", crlf(b.text));
			imported(file + ".reg", b, where);
		} else if (!setup.windows) {
			// Left to the same test under Wine.
			EXPECT_TRUE(b.kind == "cmd" || b.kind == "bat" || b.kind == "reg")
				<< where << ": a block of kind '" << b.kind << "' that no test runs";
		} else {
			ADD_FAILURE() << where << ": a block of kind '" << b.kind << "' that no test runs";
			return;
		}
		last = b.kind;
	}

	// Every block that a shell runs, pasted in order into one shell as well,
	// in a folder of its own, as a user would from the top. The cmd lines of a
	// document whose scripts are made in sh, as the manual page's are,
	// import what those made on another machine: they ran above, in the sh
	// blocks' folder.
	void run_pasted()
	{
		if (pasted.empty() || (setup.windows && in_sh))
			return;
		std::string once = dir.substr(0, dir.size() - 1) + "-pasted/";
		std::filesystem::create_directories(once);
		if (setup.windows)
			std::filesystem::copy_file(setup.program, once + "verbScribe.exe");
		Outcome r = run_lines(setup.windows ? "cmd" : "sh", pasted, once, dir + "pasted");
		EXPECT_EQ(r.status, 0) << name << "'s blocks, pasted into one shell:\n" << pasted << r.out << r.err;
	}

private:
	// An sh, cmd or bat block: it runs, fails where verbScribe refuses the
	// name, and goes into what one shell runs pasted.
	void shell_block(const Block &b, const std::string &file, const std::string &where)
	{
		const std::string &lines = b.text;
		in_sh = in_sh || b.kind == "sh";
		Outcome r = run_lines(b.kind, lines, dir, file);
		EXPECT_EQ(r.status, 0) << where << ":\n" << b.text << r.out << r.err;
		compared(lines, where);
		refused(b, lines, file, where);
		// One shell runs what a user pastes: sh lines natively, cmd lines
		// under Wine, each cmd line's failure ending it.
		if (b.kind == (setup.windows ? "cmd" : "sh"))
			for (size_t at = 0, eol; (eol = lines.find('\n', at)) != lines.npos; at = eol + 1)
				pasted += lines.substr(at, eol + 1 - at) + (setup.windows ? "@if errorlevel 1 exit 1\n" : "");
		// bash -e goes on after a && list that fails; the block's own run
		// fails on it, and so does the pasted one.
		if (b.kind == "sh" && !setup.windows)
			pasted += "[ \"$?\" = 0 ] || exit 1\n";
	}

	// What a block that writes a script through verbScribe left in it is
	// what the document says that script holds: the next reg block of its
	// name, or, where none follows, the last before it; a document with no
	// reg blocks, the manual page, is told what its scripts hold.
	void compared(const std::string &lines, const std::string &where) const
	{
		size_t from = 0, length = 0;
		std::string reg;
		if (!writes_script(lines, from, length, reg))
			return;
		const Block *said = nullptr;
		for (const Block &b : all) {
			if (b.kind != "reg" || b.arg != reg)
				continue;
			said = &b;
			if (said > at)
				break;
		}
		const std::string got = as_read(read_file(dir + reg));
		if (said != nullptr)
			EXPECT_EQ(got, crlf(said->text)) << where << " writes " << reg << ", which is not what the reg block at "
			                                 << name << ":" << said->line << " says";
		else if (scripts.count(reg))
			EXPECT_EQ(got, crlf(scripts.at(reg))) << where << " writes " << reg;
		else
			ADD_FAILURE() << where << " writes " << reg << ", and nothing says what it holds";
	}

	// A script imported by Registry Editor, and read back.
	void imported(const std::string &script, const Block &b, const std::string &where)
	{
		import({script});
		read_back(dir, b.text, where);
	}

	// Runs lines of a kind that runs, in the document's folder or another.
	Outcome run_lines(const std::string &kind, const std::string &lines, const std::string &folder,
	                  const std::string &file) const
	{
		if (kind == "sh") {
			write_file(file + ".sh", lines);
			// bash as its users' scripts run, with pipefail; dash has none.
			const std::string options = shell == "bash" ? " -eo pipefail" : " -e";
			return run({"env", "HOME=" + dir, "PATH=" + bin + ":" + std::getenv("PATH"), "sh", "-c",
			            "cd \"$0\" && exec " + shell + options + " \"$1\"", folder, file + ".sh"},
			           {});
		}
		std::vector<std::string> launch = {"sh", "-c", "cd \"$0\" && exec \"$@\"", folder};
		launch.insert(launch.end(), setup.launcher.begin(), setup.launcher.end());
		if (kind == "bat") {
			write_file(file + ".bat", crlf(lines));
			launch.insert(launch.end(), {"cmd", "/c", windows_path(file + ".bat")});
			return run(launch, {});
		}
		// What the block leaves in %errorlevel% is its status.
		launch.push_back("cmd");
		return run(launch, {}, {crlf(lines + "exit %errorlevel%\n")});
	}

	// A block that writes a script, with its entry's name made one that
	// verbScribe refuses: it must fail, and leave no script behind.
	void refused(const Block &b, const std::string &lines, const std::string &file, const std::string &where) const
	{
		size_t at = 0, length = 0;
		std::string reg;
		if (!writes_script(lines, at, length, reg))
			return;
		const std::string script = dir + reg;
		std::string variant = lines;
		variant.replace(at, length, "\"\"");
		std::error_code ec;
		std::filesystem::rename(script, script + ".kept", ec);
		Outcome r = run_lines(b.kind, variant, dir, file + "-refused");
		EXPECT_NE(r.status, 0) << where << ", with a name that verbScribe refuses:\n" << variant << r.out << r.err;
		EXPECT_FALSE(std::filesystem::exists(script))
			<< where << " leaves " << reg << " behind when verbScribe refuses the name:\n" << variant;
		std::filesystem::rename(script + ".kept", script, ec);
	}

	const std::string name, shell, dir, bin = dir + "bin";
	const std::vector<Block> &all;                       // the document's blocks
	const std::map<std::string, std::string> &scripts;  // what its scripts hold, where no block says
	const Block *at = nullptr;                          // the block that runs
	std::string last;    // the kind of the last block that ran
	bool in_sh = false;  // whether any block is sh
	std::string pasted;  // the lines of every block that a shell runs, as pasted into one
	int count = 0;
};

void run_all(const std::string &name, const std::string &shell, const std::vector<Block> &all,
             const std::map<std::string, std::string> &scripts = {})
{
	Document doc(name, shell, all, scripts);
	for (const Block &b : all)
		doc.run_block(b);
	doc.run_pasted();
}

}  // namespace

void run_blocks(const std::string &name, const std::string &shell)
{
	run_all(name, shell, records("readme-blocks.bash", setup.source + "/" + name));
}

void run_examples(const std::string &path, const std::string &shell,
                  const std::map<std::string, std::string> &scripts)
{
	run_all(path, shell, examples(path), scripts);
}
