#include "encoding.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <iconv.h>
#include <locale.h>

const std::vector<CodePage> &code_pages()
{
	static const std::vector<CodePage> listed = [] {
		std::vector<CodePage> pages;
		std::ifstream in(VERBSCRIBE_CODE_PAGES);
		for (std::string line; std::getline(in, line);) {
			std::istringstream fields(line);
			CodePage cp;
			if (line.empty() || line[0] == '#')
				continue;
			if (!(fields >> cp.number >> cp.locale))
				throw std::runtime_error(VERBSCRIBE_CODE_PAGES ": not a code page and a locale: " + line);
			pages.push_back(cp);
		}
		if (pages.empty())
			throw std::runtime_error(VERBSCRIBE_CODE_PAGES " lists no code page");
		return pages;
	}();
	return listed;
}

std::string locale_of(unsigned code_page)
{
	for (const CodePage &cp : code_pages())
		if (cp.number == code_page)
			return cp.locale;
	throw std::runtime_error("tests/data/code-pages has no code page " + std::to_string(code_page));
}

std::string missing_locale(const std::string &locale)
{
	return "the locale " + locale + ", which Wine needs for its code page, is missing: as root, .ci/locales makes it"
	       " (CONTRIBUTING.md)";
}

bool have_locale(const std::string &locale)
{
	locale_t l = newlocale(LC_ALL_MASK, locale.c_str(), nullptr);
	if (l)
		freelocale(l);
	return l != nullptr;
}

namespace {

struct Converter {
	iconv_t cd;
	Converter(const std::string &from, const std::string &to) : cd(iconv_open(to.c_str(), from.c_str()))
	{
		if (cd == iconv_t(-1))
			throw std::runtime_error("iconv knows no " + from + " or " + to);
	}
	~Converter() { iconv_close(cd); }
	Converter(const Converter &) = delete;
	Converter &operator=(const Converter &) = delete;

	// Converts the text whole; false if a byte of it is no character of the
	// source, or ends before its character does.
	bool operator()(const std::string &text, std::string &to) const
	{
		iconv(cd, nullptr, nullptr, nullptr, nullptr);
		std::string in = text;
		char *src = in.data();
		size_t left = in.size();
		to.clear();
		char buf[256];
		for (bool flushed = false; !flushed;) {
			char *dst = buf;
			size_t room = sizeof buf;
			// Past the end, what a converter holds back: CP1258's holds a
			// letter until it knows whether a tone mark follows.
			flushed = !left;
			size_t r = left ? iconv(cd, &src, &left, &dst, &room) : iconv(cd, nullptr, nullptr, &dst, &room);
			to.append(buf, dst - buf);
			if (r == size_t(-1) && errno != E2BIG)
				return false;
		}
		return true;
	}
};

std::string cp(unsigned code_page) { return "CP" + std::to_string(code_page); }

}  // namespace

std::string to_utf8(unsigned code_page, const std::string &text)
{
	Converter convert(cp(code_page), "UTF-8");
	std::string out, one;
	// A character at a time, so that one the code page lacks is marked and
	// the rest still read.
	for (size_t i = 0; i < text.size();) {
		size_t n = convert(text.substr(i, 1), one) ? 1 : convert(text.substr(i, 2), one) ? 2 : 0;
		out += n ? one : "\xef\xbf\xbd";
		i += n ? n : 1;
	}
	return out;
}

bool in_code_page(unsigned code_page, const std::string &utf8)
{
	std::string out;
	return Converter("UTF-8", cp(code_page))(utf8, out);
}

const std::vector<std::string> &characters(unsigned code_page)
{
	static std::map<unsigned, std::vector<std::string>> known;
	auto &chars = known[code_page];
	if (!chars.empty())
		return chars;
	Converter convert(cp(code_page), "UTF-32LE");
	// One character, neither a C1 control nor in the private use area,
	// which code pages fill in differently from one library to the next.
	auto printable = [](const std::string &u) {
		if (u.size() != 4)
			return false;
		unsigned c = (unsigned char)u[0] | (unsigned char)u[1] << 8 | (unsigned char)u[2] << 16;
		return c >= 0xa0 && !(c >= 0xe000 && c < 0xf900);
	};
	std::string u;
	for (int b = 0x80; b < 0x100; b++) {
		std::string one(1, char(b));
		if (convert(one, u)) {
			if (printable(u))
				chars.push_back(one);
			continue;
		}
		// A lead byte: the trail bytes that complete it.
		for (int t = 0x40; t < 0xff; t++) {
			std::string two = one + char(t);
			if (convert(two, u) && printable(u))
				chars.push_back(two);
		}
	}
	return chars;
}

std::string utf16_to_utf8(const std::string &bytes)
{
	bool marked = bytes.size() >= 2 && bytes[0] == '\xff' && bytes[1] == '\xfe';
	std::string out;
	if (!Converter("UTF-16LE", "UTF-8")(bytes.substr(marked ? 2 : 0), out))
		throw std::runtime_error("not UTF-16LE");
	return out;
}
