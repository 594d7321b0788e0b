#!/usr/bin/env python3
"""Names each failed test of ctest's JUnit reports with the first line that says why it failed.

    python3 scripts/test_failures.py [--ctest-output LOG ...] REPORT.xml [REPORT.xml ...]

Prints one line per failed test ("  name: reason"), nothing when every test passed; a failed scenario's
kept folder (its programs' log, its screenshots) and its failure picture follow on a line of their own
("    kept: FOLDER (failure picture: FILE)"), so that a red run can be read without running it again. The reason is the
first failure a test program or scenario wrote: a scenario's "[e2e] FAILED:" line, a GoogleTest
assertion (its test, place and the line after it), a sanitizer's report, a crash under Wine; else
ctest's own verdict with the last line the test wrote. The JUnit report leaves that verdict out (a time
limit and a process killed from outside both read "failed"): it is taken from ctest's printed output
(its list "The following tests FAILED:", "  12 - name (Timeout)") when given with --ctest-output.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

GTEST_RUN = re.compile(r"^\[ RUN +\] (\S+)")
GTEST_FAILURE = re.compile(r"^(.*:\d+): Failure$")
FIRST_LINE_MARKS = (
    re.compile(r"\[e2e\] FAILED: .*"),
    re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer.*"),
    re.compile(r"SUMMARY: ThreadSanitizer: .*"),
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


KEPT_FOLDER = re.compile(r"\[e2e\] kept for a look: (\S.*?)\s*$")
FAILURE_PICTURE = re.compile(r"\[e2e\] screenshot: (\S.*?)\s*$")


def kept(output):
    """What a failed scenario left to look at: "FOLDER (failure picture: FILE)", or None."""
    folder = picture = None
    for line in output.splitlines():
        hit = KEPT_FOLDER.search(line)
        if hit:
            folder = hit.group(1)
        hit = FAILURE_PICTURE.search(line)
        if hit and picture is None:
            picture = hit.group(1)
    if folder is None:
        return None
    return f"{folder} (failure picture: {picture})" if picture else folder


CTEST_VERDICT = re.compile(r"^\s*\d+ - (\S+) \((.+)\)\s*$")


def ctest_verdicts(paths):
    """Each failed test's verdict in ctest's printed output ("Timeout", "Subprocess killed", ...)."""
    verdicts = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8", errors="replace") as output:
                listing = False
                for line in output:
                    if line.startswith("The following tests FAILED:"):
                        listing = True
                        continue
                    hit = CTEST_VERDICT.match(line) if listing else None
                    if hit:
                        verdicts[hit.group(1)] = hit.group(2)
                    elif listing and line.strip():
                        listing = False
        except OSError:
            pass
    return verdicts


def failures(report, verdicts=None):
    try:
        root = ElementTree.parse(report).getroot()
    except (OSError, ElementTree.ParseError) as error:
        yield report, f"no readable test report ({error})", None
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
        name = case.get("name", "?")
        if verdict.lower() in ("", "failed") and verdicts and name in verdicts:
            verdict = verdicts[name]
        output = "".join(out.text or "" for out in case.iter("system-out"))
        yield name, reason(output, verdict), kept(output)


def main(args):
    outputs, reports = [], []
    while args:
        if args[0] == "--ctest-output" and len(args) > 1:
            outputs.append(args[1])
            args = args[2:]
        else:
            reports.append(args[0])
            args = args[1:]
    verdicts = ctest_verdicts(outputs)
    for report in reports:
        for name, why, folder in failures(report, verdicts):
            print(f"  {name}: {shortened(why)}")
            if folder:
                print(f"    kept: {folder}")


if __name__ == "__main__":
    main(sys.argv[1:])
