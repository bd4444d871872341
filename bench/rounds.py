"""rounds.py < ROUNDS: each column's median over the rounds, on one line;
a round is a line of figures, one for each program."""
import statistics
import sys

rows = [list(map(float, line.split())) for line in sys.stdin if line.strip()]
print(*[statistics.median(column) for column in zip(*rows)])
