// verbScribe NAME < COMMAND > SCRIPT.reg
//
// Writes a Registry Editor script that adds the first line of standard input
// to the context menu of a folder window's background, under the entry NAME.
// The same input gives the same bytes on every platform, except that under a
// double-byte ANSI code page the Windows build copies a character's trail
// byte as it stands, as Registry Editor reads it as part of the character.

#include <cstdio>
#include <cstring>
#include <utility>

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

// Under a double-byte ANSI code page (932, 936, 949 and 950) a lead byte and
// the byte after it are one character, and Registry Editor turns the script
// into characters before it reads the escapes: a trail byte 0x5C is part of
// its character there, not a backslash. The lead bytes are learnt once, so
// that no byte of the command costs a call into the system.
static bool lead_bytes[256];
static void learn_lead_bytes()
{
	CPINFO cp;
	if (!GetCPInfo(CP_ACP, &cp) || cp.MaxCharSize != 2)
		return;
	for (const BYTE *r = cp.LeadByte; r < cp.LeadByte + MAX_LEADBYTES && r[0]; r += 2)
		for (int b = r[0]; b <= r[1]; b++)
			lead_bytes[b] = true;
}
static bool leads(int c) { return lead_bytes[c]; }

// Whether the byte after a lead byte makes one character of the code page
// with it; one that does not (the end of the command among them) would be
// read together with the value's closing quote.
static bool completes(int lead, int c)
{
	const char pair[2] = {static_cast<char>(lead), static_cast<char>(c)};
	wchar_t w[2];
	return c != EOF && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pair, 2, w, 2) == 1;
}
#else
// No translation here: Registry Editor scripts end their lines with CR LF.
#define EOL "\r\n"
// The arguments are the bytes that were given.
static bool lost_in_code_page(int /*num*/, char * /*argv*/[]) { return false; }
// There is no code page here, and UTF-8 holds no backslash or double quote
// inside a character: every byte stands for itself.
static void learn_lead_bytes() {}
static bool leads(int /*c*/) { return false; }
static bool completes(int /*lead*/, int /*c*/) { return false; }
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

// The byte-order marks that Windows editors put before a text: UTF-8's,
// which is dropped, and UTF-16's two.
static const char *const marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

// Reads the byte-order mark that the input may begin with, c holding its
// first byte and then the byte after what was read. Returns how many bytes
// of a mark begun but not completed were read, which are the command's own,
// and points begun at them; or -1 for a UTF-16 mark, as a single-byte script
// cannot carry UTF-16 text.
static int read_mark(FILE *in, int &c, const char *&begun)
{
	for (const char *m : marks) {
		int n = 0;
		for (; m[n] && c == static_cast<unsigned char>(m[n]); n++)
			c = getc_unlocked(in);
		begun = m;
		if (n && !m[n])
			return m == marks[0] ? 0 : -1;
		if (n)
			return n;
	}
	return 0;
}

// Copies the character that begins with the byte c into the value, with
// the escapes that the script format needs. Under a double-byte code page a
// lead byte takes the byte that next() gives with it. Returns false at a
// lead byte that no trail byte completes, which is not written.
template <class Next>
static bool copy(FILE *out, int c, Next next)
{
	if (leads(c)) {
		int t = next();
		if (!completes(c, t))
			return false;
		putc_unlocked(c, out);
		putc_unlocked(t, out);
		return true;
	}
	if (c == '\\' || c == '"')
		putc_unlocked('\\', out);
	putc_unlocked(c, out);
	return true;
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
	learn_lead_bytes();

	// The input's first bytes are read before anything is written, so that
	// UTF-16 input leaves nothing to import.
	int c = getc_unlocked(in);
	const char *begun = nullptr;
	int kept = read_mark(in, c, begun);
	if (kept < 0)
		return 2;

	std::fputs(head, out);
	std::fputs(argv[1], out);
	std::fputs(mid, out);
	auto read = [in] { return getc_unlocked(in); };
	// The bytes of a mark begun but not completed are the command's own, and
	// come before c; none of them ends the command.
	int i = 0;
	auto marked = [&] { return i < kept ? static_cast<unsigned char>(begun[i++]) : std::exchange(c, read()); };
	bool whole = true;
	while (whole && i < kept)
		whole = copy(out, marked(), marked);
	for (; whole && !ends(c); c = read())
		whole = copy(out, c, read);
	std::fputs(tail, out);

	return !whole || std::fflush(out) || std::ferror(out) || std::ferror(in) ? 2 : 0;
}
