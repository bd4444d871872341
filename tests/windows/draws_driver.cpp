// draws PROGRAM FIRST COUNT: the random draws of the round-trip tests, for
// COUNT seeds from FIRST on, each entry written by PROGRAM, the native
// build. A seed's draws are sound where every entry is written with status
// 0 and the value that the tests expect it to store: the command's first
// line, escaped. Prints each seed that is not, with its first such entry,
// and a closing count. A driver to run by hand, as its thousands of seeds
// take minutes: CONTRIBUTING.md says when.
//
// The native build escapes a trail byte 0x5C of a double-byte code page,
// where the Windows build copies the character whole; the draws hold only
// whole characters, so that either build writes every entry that the other
// does.

#include "encoding.h"
#include "entries.h"
#include "run.h"
#include "script.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

std::vector<std::pair<unsigned, int>> each_draw()
{
	std::vector<std::pair<unsigned, int>> draws = {{registry_code_page, registry_entries}};
	for (const CodePage &cp : code_pages())
		draws.push_back({cp.number, code_page_entries});
	return draws;
}

std::string unsound(unsigned seed)
{
	for (const auto &[code_page, count] : each_draw()) {
		std::mt19937 rng(seed);
		for (const Drawn &d : draw(rng, count, code_page)) {
			Outcome r = scribe({d.name}, {d.command});
			if (r.status != 0 || r.out != script(d.name, escaped(first_line(d.command))))
				return "code page " + std::to_string(code_page) + ": entry " + literal(d.name) + " command " +
				       literal(d.command) + ", status " + std::to_string(r.status);
		}
	}
	return "";
}

}  // namespace

int main(int argc, char **argv)
{
	if (argc != 4) {
		std::fprintf(stderr, "usage: draws PROGRAM FIRST COUNT\n");
		return 2;
	}
	setup.program = argv[1];
	const unsigned first = std::strtoul(argv[2], nullptr, 10), count = std::strtoul(argv[3], nullptr, 10);
	// Each code page's characters are learnt once, before the threads share them.
	for (const auto &draw : each_draw())
		characters(draw.first);
	std::atomic<unsigned> next{0}, bad{0};
	std::mutex out;
	std::vector<std::thread> workers(std::max(2u, std::thread::hardware_concurrency()));
	for (auto &w : workers)
		w = std::thread([&] {
			for (unsigned i; (i = next++) < count;) {
				const std::string why = unsound(first + i);
				if (why.empty())
					continue;
				bad++;
				std::lock_guard<std::mutex> lock(out);
				std::printf("VERBSCRIBE_SEED=%u: %s\n", first + i, why.c_str());
			}
		});
	for (auto &w : workers)
		w.join();
	std::printf("%u of %u seeds' draws unsound\n", bad.load(), count);
	return bad ? 1 : 0;
}
