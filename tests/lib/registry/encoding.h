// Texts in the ANSI code pages of Windows, through the C library's iconv,
// and in UTF-16, as Registry Editor exports them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// An ANSI code page, and the Unix locale in which Wine uses it.
struct CodePage {
	unsigned number;
	std::string locale;
};
// As a test that it is the parameter of names it.
inline void PrintTo(const CodePage &cp, std::ostream *os) { *os << "code page " << cp.number; }
// The fourteen that Windows ships, as tests/data/code-pages lists them.
const std::vector<CodePage> &code_pages();

// Whether the C library has the locale, which Wine needs to read the
// arguments it is given.
bool have_locale(const std::string &locale);

// The Unix locale of a code page that tests/data/code-pages lists.
std::string locale_of(unsigned code_page);

// What a test that needs a locale which is missing says.
std::string missing_locale(const std::string &locale);

// A test under a code page needs its locale (run.h's NEEDS).
#define NEEDS_LOCALE(locale) NEEDS(have_locale(locale), missing_locale(locale))

// A text of the code page in UTF-8; what the code page has no character for
// becomes U+FFFD.
std::string to_utf8(unsigned code_page, const std::string &text);

// Whether the code page has every character of a UTF-8 text.
bool in_code_page(unsigned code_page, const std::string &utf8);

// The code page's printable characters from 0x80 up, each as its bytes: a
// byte, or a lead byte and a trail byte.
const std::vector<std::string> &characters(unsigned code_page);

// Registry Editor's exports are UTF-16LE, after a byte-order mark; this
// reads the characters of the Basic Multilingual Plane, which is all the
// code pages hold.
std::string utf16_to_utf8(const std::string &bytes);
