#!/usr/bin/python3
"""Runs every Qt Test suite of a build with its test functions in reverse
order, and each function's data rows reversed too, so that a test that only
passes after another one (or before it) shows. Each suite runs as CTest runs
it: the same command (its own home and XDG folders), environment, working
folder and time limit.

Usage: scripts/test-reversed.py [build folder, default build] [-j jobs] [-R regex]
           [--functions-only]
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys


def suites(build):
    shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                           capture_output=True, text=True).stdout
    for test in json.loads(shown)["tests"]:
        command = test.get("command") or []
        # Qt Test binaries are the suites' last word: skribolo_add_test runs them.
        if not command or not os.path.basename(command[-1]).startswith("tst_"):
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(os.environ)
        env.update(item.split("=", 1) for item in properties.get("ENVIRONMENT", []))
        yield (test["name"], command, env, properties.get("WORKING_DIRECTORY", build),
               properties.get("TIMEOUT", 1500))


def reversed_selection(command, env, cwd, functions_only):
    """The suite's functions, last first; with their rows, as `function:row`."""
    listing = subprocess.run(command + ["-functions" if functions_only else "-datatags"], env=env, cwd=cwd,
                             check=True, capture_output=True, text=True, timeout=120).stdout
    selection = []
    for line in listing.splitlines():
        if functions_only:
            match = re.fullmatch(r"(\w+)\(\)", line.strip())
            if match:
                selection.append(match.group(1))
            continue
        # "<class> <function>[ <row>[ __global__ <global row>]]"
        parts = line.split(" ", 2)
        if len(parts) < 2 or not re.fullmatch(r"\w+", parts[1]):
            continue
        selection.append(parts[1] if len(parts) == 2 else f"{parts[1]}:{parts[2]}")
    return selection[::-1]


def run(suite, functions_only):
    name, command, env, cwd, timeout = suite
    try:
        selection = reversed_selection(command, env, cwd, functions_only)
        result = subprocess.run(command + selection, env=env, cwd=cwd, capture_output=True, text=True,
                                timeout=timeout)
        return name, result.returncode == 0, result.stdout + result.stderr
    except (subprocess.SubprocessError, OSError) as error:
        return name, False, str(error)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("-j", "--jobs", type=int, default=4)
    parser.add_argument("-R", "--regex", default="", help="only the suites whose name matches")
    parser.add_argument("--functions-only", action="store_true",
                        help="reverse the functions but run each function's rows in their order")
    args = parser.parse_args()

    chosen = [s for s in suites(os.path.abspath(args.build)) if re.search(args.regex, s[0])]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, ok, output in pool.map(lambda s: run(s, args.functions_only), chosen):
            print(f"{'ok    ' if ok else 'FAILED'} {name}", flush=True)
            if not ok:
                failed.append(name)
                lines = [l for l in output.splitlines() if l.startswith(("FAIL!", "   Loc:", "   Actual", "   Expected"))
                         or "Received" in l or "Totals" in l]
                print("\n".join("    " + l for l in (lines or output.splitlines()[-20:])), flush=True)
    print(f"{len(chosen) - len(failed)} of {len(chosen)} suites passed in reverse order")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
