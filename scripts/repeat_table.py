#!/usr/bin/env python3
"""The table of scripts/repeat-test.sh --all: how often each test passed over many runs of the suites.

    python3 scripts/repeat_table.py RUN/native.xml RUN/windows.xml [...]

Reads ctest's JUnit reports, each named after its build (native.xml, windows.xml; ctest's printed output beside
each, native.log or windows.log, when there is one, for the verdicts), and prints one row per
test: the test (with its build), the runs it passed and failed, its mean time, and the first line of its
first failure with the folder that run kept; slowest first. Exits with 1 when any test failed a run.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_failures import ctest_verdicts, failures, shortened  # noqa: E402


def collect(reports):
    """{(build, test): {"passed", "failed", "seconds", "first"}} over every report."""
    rows = {}
    for report in reports:
        build = os.path.basename(report).rsplit(".", 1)[0]
        try:
            cases = ElementTree.parse(report).getroot().iter("testcase")
        except (OSError, ElementTree.ParseError) as error:
            print(f"no readable report {report} ({error})", file=sys.stderr)
            rows.setdefault((build, "(a run of the suite)"), {"passed": 0, "failed": 0, "seconds": [],
                                                              "first": f"no report: {report}"})["failed"] += 1
            continue
        # ctest's printed output beside the report (kept for a failed run) tells a time limit from a failure.
        verdicts = ctest_verdicts([report.rsplit(".", 1)[0] + ".log"])
        failed = {name: (why, kept) for name, why, kept in failures(report, verdicts)}
        for case in cases:
            name = case.get("name", "?")
            row = rows.setdefault((build, name), {"passed": 0, "failed": 0, "seconds": [], "first": ""})
            try:
                row["seconds"].append(float(case.get("time", "0")))
            except ValueError:
                pass
            if name in failed:
                row["failed"] += 1
                if not row["first"]:
                    why, kept = failed[name]
                    row["first"] = shortened(why) + (f" (kept: {kept})" if kept else "")
            else:
                row["passed"] += 1
    return rows


def main(reports):
    rows = collect(reports)
    mean = {key: (sum(row["seconds"]) / len(row["seconds"]) if row["seconds"] else 0.0) for key, row in rows.items()}
    order = sorted(rows, key=lambda key: (-mean[key], key))
    width = max([len(f"{test} ({build})") for build, test in rows] + [4])
    print(f"{'test':<{width}}  passed  failed  mean s  first failure")
    for build, test in order:
        row = rows[(build, test)]
        print(f"{test + ' (' + build + ')':<{width}}  {row['passed']:>6}  {row['failed']:>6}  {mean[(build, test)]:>6.1f}  "
              f"{row['first']}")
    failed = sum(1 for row in rows.values() if row["failed"])
    print(f"{len(rows)} tests, {len(rows) - failed} passed every run, {failed} failed at least once")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
