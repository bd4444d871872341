"""report.py OUT NAME=VALUE...: bench/results.md, from the figures that
bench/run measured and OUT/lengths.dat."""
import sys

out = sys.argv[1]
given = dict(a.split("=", 1) for a in sys.argv[2:])
# against names the commit measured beside this tree, if one was.
against = given.pop("against", "")
f = {k: float(v) for k, v in given.items() if v}
rows = [line.split() for line in open(out + "/lengths.dat")]
mib = 128


def ms(t):
    return f"{t * 1e3:.2f} ms"


def rate(t):
    return f"{mib / t:.0f} MiB/s"


print("# Benchmark results")
print()
print("Written by `bench/run`; CONTRIBUTING.md says how to read them.")
print()
print("| start-up, one-line command | median | to the floor |")
print("|---|---|---|")
for name, t in [("do-nothing program (floor)", f["t_floor"]), ("verbScribe", f["t_scribe"]),
                ("verbScribe, static (the tar.gz's)", f["t_static"]),
                ("python3 one-liner", f["t_py"]), ("printf + sed", f["t_sed"])]:
    print(f"| {name} | {ms(t)} | {t / f['t_floor']:.3f} |")
if against:
    print(f"| verbScribe at {against} | {ms(f['t_against'])} | {f['t_against'] / f['t_floor']:.3f} |")
wine = [("Wine: do-nothing exe (floor)", f["w_floor"]), ("Wine: verbScribe.exe", f["w_scribe"])]
if against:
    wine.append((f"Wine: verbScribe.exe at {against}", f["w_against"]))
for name, t in wine:
    print(f"| {name} | {ms(t)} | {t / f['w_floor']:.3f} |")
print()
i_floor, i_scribe, i_static = int(f["i_floor"]), int(f["i_scribe"]), int(f["i_static"])
print(f"Instructions executed at start-up, dynamic loader included: {i_floor} for the floor, "
      f"{i_scribe} for verbScribe ({i_scribe / i_floor:.3f}), {i_static} for the static verbScribe "
      f"({i_static / i_floor:.3f}).")
print()
print("| throughput, one 128 MiB line through pipes | median | rate | to cat | verbScribe's lead |")
print("|---|---|---|---|---|")
native = [("cat (limit)", f["x_cat"]), ("verbScribe", f["x_scribe"]), ("printf + sed", f["x_sed"]),
          ("python3 one-liner", f["x_py"])]
if against:
    native.append((f"verbScribe at {against}", f["x_against"]))
for name, t in native:
    lead = "" if name == "cat (limit)" else f"{t / f['x_scribe']:.2f}"
    print(f"| {name} | {ms(t)} | {rate(t)} | {f['x_cat'] / t:.3f} | {lead} |")
wine = [("Wine: verbScribe.exe", f["y_scribe"])]
if against:
    wine.append((f"Wine: verbScribe.exe at {against}", f["y_against"]))
for name, t in wine:
    lead = f"{t / f['y_scribe']:.2f}" if against else ""
    print(f"| {name} | {ms(t)} | {rate(t)} | {f['x_cat'] / t:.3f} | {lead} |")
print()
print("| line length | verbScribe peak RSS | printf + sed peak RSS | verbScribe time | printf + sed time |")
print("|---|---|---|---|---|")
for n, ms_, msed, ts, tsed, tcat in rows:
    n = int(n)
    size = f"{n >> 20} MiB" if n >= 1 << 20 else f"{n >> 10} KiB"
    print(f"| {size} | {ms_} KiB | {msed} KiB | {ms(float(ts))} | {ms(float(tsed))} |")
flat = max(int(r[1]) for r in rows) - min(int(r[1]) for r in rows)
print()
print(f"verbScribe's peak memory varies by {flat} KiB from the shortest line to the longest.")
print()
print("![Peak memory and time against line length](figure.png)")
print()
print("The time plot's left end is the start-up of a shell for each run, not the programs.")
