// verbScribe NAME < COMMAND > SCRIPT.reg
//
// Writes a Registry Editor script that adds the first line of standard input
// to the context menu of a folder window's background, under the entry NAME.
// The same input gives the same bytes on every platform, except that under a
// double-byte ANSI code page the Windows build copies a character's trail
// byte as it stands, as Registry Editor reads it as part of the character.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <cwchar>
extern "C" {
// Hand an argument such as *.reg to wmain as it stands, unexpanded.
int _dowildcard = 0;
}
#else
// getc_unlocked and putc_unlocked, which POSIX adds to the C library's.
#include <stdio.h>
#endif

namespace {

// Registry Editor opens no key whose name, in UTF-16 code units, is longer.
const int longest_key_name = 255;

// What a byte of the command does in the value: written as it stands;
// written after a backslash; ends the command; ends the value short of it,
// with status 2; begins a character of two bytes.
enum Kind : unsigned char { copied, escaped, ending, cut_short, leading };

// What each byte read does, the end of input at the front of the table.
// Registry Editor takes a CR alone for a line break, so it would cut the
// script open; 0x1A is the end of a text file on Windows, and ends the
// command everywhere so that every build agrees. No command line holds a
// NUL, which Registry Editor takes for the end of a line: UTF-16 text
// without its mark does. Under a double-byte code page the Windows build
// marks the lead bytes at start.
struct Kinds {
	Kind of[257];
};
constexpr Kinds fixed_kinds()
{
	Kinds k{};
	static_assert(copied == 0, "a table that starts zeroed copies every byte");
	for (const int c : {EOF, int('\n'), int('\r'), 0x1A})
		k.of[c + 1] = ending;
	k.of['\0' + 1] = cut_short;
	for (const int c : {int('\\'), int('"')})
		k.of[c + 1] = escaped;
	return k;
}
Kinds kinds = fixed_kinds();
// c is a byte or EOF, as getc gives it. Clang's analyser takes what getc
// returns for any int, so it is told the bound, which costs no code.
Kind &kind(int c)
{
#ifdef __clang__
	__builtin_assume(c >= EOF && c <= UCHAR_MAX);
#endif
	return kinds.of[c + 1];
}

#ifdef _WIN32
// The text stream turns each newline into CR LF itself.
#define EOL "\n"
// stdin and stdout are used from this one thread only: their locks buy nothing.
// Each is called for every byte, and in several places, where GCC would
// rather make a call of it than copy it. A write whose failure went unseen
// would let the run go on past it; the compiler says where one is.
[[gnu::always_inline]] inline int get(FILE *in) { return _getc_nolock(in); }
[[gnu::always_inline, gnu::warn_unused_result]] inline int put(int c, FILE *out) { return _putc_nolock(c, out); }

// The name, given in UTF-16, as the script spells it in the ANSI code page,
// which Registry Editor reads it in; nothing where the code page cannot
// spell it, as a character that it lacks would become "?" or one that looks
// like it, and name another entry. Turned back as Registry Editor turns the
// script, with no flag, the bytes must give the name again: the bytes of
// code page 932 that map to U+F8F0 to U+F8F3 name those characters there.
const char *spelt(const wchar_t *name)
{
	// No argument is longer than the command line's 32,767 characters, each
	// of two bytes at most.
	static char bytes[65536];
	static wchar_t back[32768];
	if (!WideCharToMultiByte(CP_ACP, 0, name, -1, bytes, sizeof bytes, nullptr, nullptr) ||
	    !MultiByteToWideChar(CP_ACP, 0, bytes, -1, back, 32768) || std::wcscmp(back, name) != 0)
		return nullptr;
	return bytes;
}

// Whether the registry can hold the name given, counted in the UTF-16 that
// it stores.
bool fits_registry(const wchar_t *w)
{
	for (int part = 0; *w; w++) {
		part = *w == L'\\' ? 0 : part + 1;
		if (part > longest_key_name)
			return false;
	}
	return true;
}

// Under a double-byte ANSI code page (932, 936, 949 and 950) a lead byte and
// the byte after it are one character, and Registry Editor turns the script
// into characters before it reads the escapes: a trail byte 0x5C is part of
// its character there, not a backslash. The lead bytes are learnt once, so
// that no byte of the command costs a call into the system.
void learn_lead_bytes()
{
	CPINFO cp;
	if (!GetCPInfo(CP_ACP, &cp) || cp.MaxCharSize != 2)
		return;
	for (const BYTE *r = cp.LeadByte; r < cp.LeadByte + MAX_LEADBYTES && r[0]; r += 2)
		for (int b = r[0]; b <= r[1]; b++)
			kind(b) = leading;
}

// Whether the byte after a lead byte makes one character of the code page
// with it; one that does not would be read together with what follows it,
// and the end of input makes none.
bool completes(int lead, int c)
{
	if (c == EOF)
		return false;
	const char pair[2] = {static_cast<char>(lead), static_cast<char>(c)};
	wchar_t w[2];
	return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pair, 2, w, 2) == 1;
}
#else
// No translation here: Registry Editor scripts end their lines with CR LF.
// The unlocked calls, inlined and their writes checked, as on Windows.
#define EOL "\r\n"
[[gnu::always_inline]] inline int get(FILE *in) { return getc_unlocked(in); }
[[gnu::always_inline, gnu::warn_unused_result]] inline int put(int c, FILE *out) { return putc_unlocked(c, out); }

// The lead bytes of UTF-8's well-formed sequences, as Unicode tables them:
// how many bytes follow each, and the range of the first that follows, which
// leaves out overlong forms, surrogates and what lies beyond U+10FFFF.
struct Lead {
	unsigned char first, last;  // the lead bytes of the row
	unsigned char follow;
	unsigned char low, high;    // the second byte's range
};
const Lead leads[] = {
	{0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
	{0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
	{0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

// Takes the character at s, and moves s past it: how many UTF-16 code units
// it takes. A character beyond U+FFFF takes two, and a byte that does not
// begin a character of UTF-8 is taken as one character of its own.
int take_units(const unsigned char *&s)
{
	const Lead *l = std::find_if(std::begin(leads), std::end(leads),
	                             [&](const Lead &each) { return s[0] >= each.first && s[0] <= each.last; });
	int n = 1;
	if (l != std::end(leads) && s[1] >= l->low && s[1] <= l->high)
		for (n = 2; n <= l->follow && (s[n] & 0xC0) == 0x80; n++)
			;
	if (l == std::end(leads) || n != l->follow + 1) {
		s++;
		return 1;
	}
	s += n;
	return l->follow == 3 ? 2 : 1;
}

// Whether the registry can hold the name given, counted in the UTF-16 that
// a UTF-8 name becomes; the arguments here are the bytes that were given.
bool fits_registry(const char *name)
{
	const auto *s = reinterpret_cast<const unsigned char *>(name);
	int part = 0;
	while (*s) {
		if (*s == '\\') {
			part = 0;
			s++;
			continue;
		}
		part += take_units(s);
		if (part > longest_key_name)
			return false;
	}
	return true;
}

// There is no code page here, and UTF-8 holds no backslash or double quote
// inside a character: every byte stands for itself.
void learn_lead_bytes() {}
bool completes(int /*lead*/, int /*c*/) { return false; }
#endif

const char head[] =
	"Windows Registry Editor Version 5.00" EOL
	EOL
	"[HKEY_CLASSES_ROOT\\Directory\\Background\\shell\\";
const char mid[] = "\\command]" EOL "@=\"";
const char tail[] = "\"" EOL EOL;

// A line break in the name would let the script open keys of its own.
bool breaks_line(const char *name) { return std::strpbrk(name, "\r\n"); }

// Registry Editor reads shell\\command as shell\command, so a name of
// backslashes alone, or none, would set the menu's own "command" key.
bool names_no_entry(const char *name) { return !name[std::strspn(name, "\\")]; }

// Whether the name makes the one key of an entry, where the registry can
// hold it.
bool names_a_key(const char *name) { return !breaks_line(name) && !names_no_entry(name); }

// What the loop is laid out against: the few bytes read ahead, and bytes to
// escape or that make a character of two, are rare; a byte of the stream to
// copy is the rule.
#define rarely(x) __builtin_expect(!!(x), 0)

// The byte-order marks that Windows editors put before a text: UTF-8's,
// which is dropped, and UTF-16's two, whose text a single-byte script
// cannot carry. No two begin with the same byte.
const char utf8_mark[] = "\xEF\xBB\xBF";
const char *const marks[] = {utf8_mark, "\xFF\xFE", "\xFE\xFF"};

// The input's first bytes, read for as long as they go on as a mark does.
struct Opening {
	int bytes[3];
	int count;
	const char *mark;  // the mark that they make whole, if they do
};

Opening read_opening(FILE *in)
{
	Opening a = {{get(in)}, 1, nullptr};
	const char *const *m = std::find_if(std::begin(marks), std::end(marks), [&](const char *each) {
		return a.bytes[0] == static_cast<unsigned char>(each[0]);
	});
	if (m == std::end(marks))
		return a;
	while ((*m)[a.count]) {
		const int c = get(in);
		a.bytes[a.count++] = c;
		if (c != static_cast<unsigned char>((*m)[a.count - 1]))
			return a;
	}
	a.mark = *m;
	return a;
}

// Standard input, its first bytes read ahead for as long as they go on as
// a byte-order mark does: UTF-8's is dropped, and UTF-16's two leave nothing
// to write, as does input that cannot be read at all. The bytes of a mark
// begun but not completed are the command's own, and next() gives them
// before the stream's.
class Input {
	FILE *in;
	Opening opening;
	int given;  // how many of the opening's bytes next() has given

public:
	explicit Input(FILE *f) : in(f), opening(read_opening(f)), given(opening.mark ? opening.count : 0) {}
	bool unusable() const { return (opening.mark && opening.mark != utf8_mark) || std::ferror(in); }
	// Called for every byte, in two places, as get() is.
	[[gnu::always_inline]] int next()
	{
		return rarely(given < opening.count) ? opening.bytes[given++] : get(in);
	}
	bool failed() const { return std::ferror(in); }
};

// Writes the script up to the opening quote of the value; false if a write
// failed.
bool write_head(const char *name, FILE *out)
{
	return std::fputs(head, out) != EOF && std::fputs(name, out) != EOF && std::fputs(mid, out) != EOF;
}

// Writes the script from the closing quote of its value on, through to the
// system: the exit status, 0 where the value holds the whole command and
// every write went through.
int write_tail(FILE *out, bool whole)
{
	const bool closed = std::fputs(tail, out) != EOF && std::fflush(out) != EOF;
	return closed && whole ? 0 : 2;
}

// Larger buffers than the streams choose save system calls; the build sets
// their size.
char ibuf[VERBSCRIBE_BUFFER_SIZE], obuf[VERBSCRIBE_BUFFER_SIZE];

// Writes the script for the entry name, a key's name that the registry holds.
int scribe(const char *name)
{
	std::setvbuf(stdin, ibuf, _IOFBF, sizeof ibuf);
	std::setvbuf(stdout, obuf, _IOFBF, sizeof obuf);
	learn_lead_bytes();
	// Held in locals: a byte stored through a stream's buffer pointer might
	// alias the globals stdin and stdout, which would be loaded again for
	// every byte.
	Input in(stdin);
	FILE *out = stdout;
	if (in.unusable() || !write_head(name, out))
		return 2;

	// Each byte as its kind says, until one ends the command or the value.
	// A write that fails ends the run.
	Kind end = copied;  // what ended the copy
	while (end == copied) {
		int c = in.next();
		const Kind k = kind(c);
		if (rarely(k != copied)) {
			switch (k) {
			case copied:  // taken above
				break;
			case ending:
			case cut_short:
				end = k;
				continue;
			case escaped:
				if (put('\\', out) == EOF)
					return 2;
				break;
			case leading: {
				// Copied with the byte after it, as it stands, where that
				// completes a character; the value ends short where not.
				const int lead = c;
				c = in.next();
				// cppcheck-suppress knownConditionTrueFalse ; no byte leads natively
				if (!completes(lead, c)) {
					end = cut_short;
					continue;
				}
				if (put(lead, out) == EOF)
					return 2;
				break;
			}
			}
		}
		if (put(c, out) == EOF)
			return 2;
	}
	return write_tail(out, end == ending && !in.failed());
}

}  // namespace

#ifdef _WIN32
// Windows hands a program its arguments in UTF-16 (-municode).
int wmain(int num, wchar_t *wargv[])
{
	const char *name = num == 2 ? spelt(wargv[1]) : nullptr;
	if (!name || !names_a_key(name) || !fits_registry(wargv[1]))
		return 1;
	return scribe(name);
}
#else
int main(int num, char *argv[])
{
	if (num != 2 || !names_a_key(argv[1]) || !fits_registry(argv[1]))
		return 1;
	return scribe(argv[1]);
}
#endif
