#!/usr/bin/env python3
"""Names each failed test of ctest's JUnit reports with the first line that says why it failed.

    python3 scripts/test_failures.py REPORT.xml [REPORT.xml ...]

Prints one line per failed test ("  name: reason"), nothing when every test passed. The reason is the
first failure a test program or scenario wrote: a scenario's "[e2e] FAILED:" line, a GoogleTest
assertion (its test, place and the line after it), a sanitizer's report, a crash under Wine; else
ctest's own verdict (a time limit) with the last line the test wrote.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

GTEST_RUN = re.compile(r"^\[ RUN +\] (\S+)")
GTEST_FAILURE = re.compile(r"^(.*:\d+): Failure$")
FIRST_LINE_MARKS = (
    re.compile(r"\[e2e\] FAILED: .*"),
    re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer.*"),
    re.compile(r"\S+:\d+:\d+: runtime error: .*"),
    re.compile(r"wine: Unhandled .*"),
    re.compile(r"terminate called .*"),
)
LIMIT = 300


def shortened(text):
    text = " ".join(text.split())
    return text if len(text) <= LIMIT else text[: LIMIT - 3] + "..."


def gtest_reason(lines):
    test = ""
    for i, line in enumerate(lines):
        run = GTEST_RUN.match(line)
        if run:
            test = run.group(1)
            continue
        failure = GTEST_FAILURE.match(line)
        if not failure:
            continue
        detail = [l.strip() for l in lines[i + 1 : i + 4] if l.strip() and not l.startswith("[")]
        where = failure.group(1).rsplit("/", 1)[-1]
        return f"{test}: {where}: {' '.join(detail)}" if test else f"{where}: {' '.join(detail)}"
    return None


def reason(output, verdict):
    lines = output.splitlines()
    found = gtest_reason(lines)
    if found:
        return found
    for line in lines:
        for mark in FIRST_LINE_MARKS:
            hit = mark.search(line)
            if hit:
                return hit.group(0)
    last = next((l for l in reversed(lines) if l.strip()), "")
    if verdict and verdict.lower() not in ("failed", ""):
        return f"{verdict}; its last line: {last}" if last else verdict
    return last or verdict or "failed without output"


def failures(report):
    try:
        root = ElementTree.parse(report).getroot()
    except (OSError, ElementTree.ParseError) as error:
        yield report, f"no readable test report ({error})"
        return
    for case in root.iter("testcase"):
        failure = case.find("failure")
        error = case.find("error")
        skipped = case.find("skipped")
        # A test that could not run (its program missing) failed; one that asked to be skipped did not.
        not_run = (skipped is not None and case.get("status") != "disabled" and
                   "skip" not in skipped.get("message", "").lower())
        if failure is None and error is None and case.get("status") != "fail" and not not_run:
            continue
        element = next((e for e in (failure, error, skipped) if e is not None), None)
        verdict = element.get("message", "") if element is not None else ""
        output = "".join(out.text or "" for out in case.iter("system-out"))
        yield case.get("name", "?"), reason(output, verdict)


def main(reports):
    for report in reports:
        for name, why in failures(report):
            print(f"  {name}: {shortened(why)}")


if __name__ == "__main__":
    main(sys.argv[1:])
