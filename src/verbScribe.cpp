// verbScribe NAME < COMMAND > SCRIPT.reg
//
// Writes a Registry Editor script that adds the first line of standard input
// to the context menu of a folder window's background, under the entry NAME.
// The script is byte-for-byte the same on every platform.

#include <cstdio>
#include <cstring>

// stdin and stdout are used from this one thread only: their locks buy nothing.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <cwchar>
// The text stream turns each newline into CR LF itself.
#define EOL "\n"
#define getc_unlocked _getc_nolock
#define putc_unlocked _putc_nolock
extern "C" {
// Hand an argument such as *.reg to main as it stands, unexpanded.
int _dowildcard = 0;
// The runtime's own split of the command line into wide arguments. Its last
// parameter is a structure of one int, the mode of the new handler.
__declspec(dllimport) int __wgetmainargs(int *, wchar_t ***, wchar_t ***, int, int *);
}

// The runtime makes main's arguments out of the wide command line through the
// ANSI code page, where a character that the code page lacks becomes "?" or
// one that looks like it, and a quotation mark of another width even moves
// where an argument ends. Such a name would name another entry.
static bool lost_in_code_page(int num, char *argv[])
{
	int wnum = 0;
	wchar_t **wargv = nullptr, **wenv = nullptr;
	int newmode = 0;
	// No argument is longer than the command line's 32,767 characters.
	static wchar_t name[32768];
	return __wgetmainargs(&wnum, &wargv, &wenv, 0, &newmode) != 0 || wnum != num ||
	       !MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, argv[1], -1, name, 32768) ||
	       std::wcscmp(name, wargv[1]) != 0;
}
#else
// No translation here: Registry Editor scripts end their lines with CR LF.
#define EOL "\r\n"
// The arguments are the bytes that were given.
static bool lost_in_code_page(int /*num*/, char * /*argv*/[]) { return false; }
#endif

static const char head[] =
	"Windows Registry Editor Version 5.00" EOL
	EOL
	"[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\";
static const char mid[] = "\\command]" EOL "@=\"";
static const char tail[] = "\"" EOL EOL;

// A line break in the name would let the script open keys of its own.
static bool breaks_line(const char *name) { return std::strpbrk(name, "\r\n"); }

// Registry Editor reads shell\\command as shell\command, so a name of
// backslashes alone, or none, would set the menu's own "command" key.
static bool names_no_entry(const char *name) { return !name[std::strspn(name, "\\")]; }

// Registry Editor takes a CR alone for a line break and a NUL for the end of
// a line, so either would cut the script open; 0x1A is the end of a text file
// on Windows, and ends the command everywhere so that every build agrees.
static bool ends(int c)
{
	return c == EOF || c == '\n' || c == '\r' || c == '\0' || c == 0x1A;
}

// The byte-order marks that Windows editors put before a text: UTF-8's first.
static const char *const marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

// Reads a byte-order mark that the input begins with, c holding its first
// byte and then the byte after what was read. UTF-8's is dropped, and the
// bytes of a mark begun but not completed are the command's own. Returns
// whether the input is UTF-16, which a single-byte script cannot carry.
static bool utf16_marked(FILE *in, FILE *out, int &c)
{
	for (const char *m : marks) {
		size_t n = 0;
		for (; m[n] && c == static_cast<unsigned char>(m[n]); n++)
			c = getc_unlocked(in);
		if (n && m[n])
			std::fwrite(m, 1, n, out);
		if (n)
			return !m[n] && m != marks[0];
	}
	return false;
}

// Larger buffers than the streams choose save system calls; these are small
// enough that a one-line command touches nearly as much of them as a long one.
static char ibuf[16 << 10], obuf[16 << 10];

int main(int num, char *argv[])
{
	if (num != 2 || breaks_line(argv[1]) || names_no_entry(argv[1]) || lost_in_code_page(num, argv))
		return 1;
	// Held in locals: a byte stored through a stream's buffer pointer might
	// alias the globals stdin and stdout, which would be loaded again for
	// every byte.
	FILE *in = stdin;
	FILE *out = stdout;
	std::setvbuf(in, ibuf, _IOFBF, sizeof ibuf);
	std::setvbuf(out, obuf, _IOFBF, sizeof obuf);

	std::fputs(head, out);
	std::fputs(argv[1], out);
	std::fputs(mid, out);
	int c = getc_unlocked(in);
	bool utf16 = utf16_marked(in, out, c);
	for (; !utf16 && !ends(c); c = getc_unlocked(in)) {
		if (c == '\\' || c == '"')
			putc_unlocked('\\', out);
		putc_unlocked(c, out);
	}
	std::fputs(tail, out);

	return utf16 || std::fflush(out) || std::ferror(out) || std::ferror(in) ? 2 : 0;
}
