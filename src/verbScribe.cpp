// verbScribe NAME < COMMAND > SCRIPT.reg
//
// Writes a Registry Editor script that adds the first line of standard input
// to the context menu of a folder window's background, under the entry NAME.
// The script is byte-for-byte the same on every platform.

#include <cstdio>
#include <cstring>

// stdin and stdout are used from this one thread only: their locks buy nothing.
#ifdef _WIN32
// The text stream turns each newline into CR LF itself.
#define EOL "\n"
#define getc_unlocked _getc_nolock
#define putc_unlocked _putc_nolock
// Hand an argument such as *.reg to main as it stands, unexpanded.
extern "C" {
int _dowildcard = 0;
}
#else
// No translation here: Registry Editor scripts end their lines with CR LF.
#define EOL "\r\n"
#endif

static const char head[] =
	"Windows Registry Editor Version 5.00" EOL
	EOL
	"[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\";
static const char mid[] = "\\command]" EOL "@=\"";
static const char tail[] = "\"" EOL EOL;

// Registry Editor takes a CR alone for a line break and a NUL for the end of
// a line, so either would cut the script open; 0x1A is the end of a text file
// on Windows, and ends the command everywhere so that every build agrees.
static bool ends(int c)
{
	return c == EOF || c == '\n' || c == '\r' || c == '\0' || c == 0x1A;
}

// Larger buffers than the streams choose save system calls; these are small
// enough that a one-line command touches nearly as much of them as a long one.
static char ibuf[16 << 10], obuf[16 << 10];

int main(int num, char *argv[])
{
	// A line break in the name would let the script open keys of its own.
	if (num != 2 || std::strpbrk(argv[1], "\r\n"))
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
	for (int c; !ends(c = getc_unlocked(in));) {
		if (c == '\\' || c == '"')
			putc_unlocked('\\', out);
		putc_unlocked(c, out);
	}
	std::fputs(tail, out);

	return std::fflush(out) || std::ferror(out) || std::ferror(in) ? 2 : 0;
}
