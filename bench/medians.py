"""medians.py RESULTS.json: the median seconds of each command that
hyperfine measured, one a line, in its order."""
import json
import sys

for result in json.load(open(sys.argv[1]))["results"]:
    print(result["median"])
