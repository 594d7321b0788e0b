"""The failure summaries of the test scripts: make test's list of failed tests and repeat-test.sh's table."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import repeat_table  # noqa: E402
import test_failures  # noqa: E402

SCENARIO_FAILED = """[lane 1] display :5, Wine prefix /tmp/p
[e2e] FAILED: the overlay misses the caps: overlay shown at 72,80 456x240 on the monitor
[e2e] screenshot: /tmp/quorv-e2e.abc/failure.png
[e2e] kept for a look: /tmp/quorv-e2e.abc
"""
GTEST_FAILED = """[ RUN      ] Fixture.Case
tests/x_test.cpp:12: Failure
Expected equality of these values:
[  FAILED  ] Fixture.Case (3 ms)
"""


def report(cases):
    """A ctest JUnit report of (name, failed, seconds, output) cases, written to a temporary file."""
    rows = []
    for name, failed, seconds, output in cases:
        status = "fail" if failed else "run"
        failure = '<failure message="Failed"/>' if failed else ""
        text = output.replace("&", "&amp;").replace("<", "&lt;")
        rows.append(f'<testcase name="{name}" classname="{name}" time="{seconds}" status="{status}">{failure}'
                    f"<system-out>{text}</system-out></testcase>")
    handle = tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False)
    handle.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite>' + "".join(rows) + "</testsuite>")
    handle.close()
    return handle.name


class FailedTestLines(unittest.TestCase):
    def test_each_failure_names_its_reason_and_what_its_scenario_kept(self):
        cases = [
            ("a scenario", SCENARIO_FAILED,
             "[e2e] FAILED: the overlay misses the caps: overlay shown at 72,80 456x240 on the monitor",
             "/tmp/quorv-e2e.abc (failure picture: /tmp/quorv-e2e.abc/failure.png)"),
            ("a scenario without a picture", "[e2e] FAILED: no display\n[e2e] kept for a look: /tmp/k\n",
             "[e2e] FAILED: no display", "/tmp/k"),
            ("a GoogleTest program", GTEST_FAILED,
             "Fixture.Case: x_test.cpp:12: Expected equality of these values:", None),
        ]
        for what, output, reason, kept in cases:
            with self.subTest(what):
                path = report([("t", True, 1, output), ("ok", False, 1, "fine")])
                self.addCleanup(os.unlink, path)
                self.assertEqual(list(test_failures.failures(path)), [("t", reason, kept)])

    def test_the_summary_prints_the_kept_folder_under_the_failure(self):
        path = report([("e2e_key_echo", True, 80, SCENARIO_FAILED)])
        self.addCleanup(os.unlink, path)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            test_failures.main([path])
        self.assertEqual(out.getvalue().splitlines(), [
            "  e2e_key_echo: [e2e] FAILED: the overlay misses the caps: overlay shown at 72,80 456x240 on the monitor",
            "    kept: /tmp/quorv-e2e.abc (failure picture: /tmp/quorv-e2e.abc/failure.png)",
        ])


class RepeatTable(unittest.TestCase):
    def test_counts_each_tests_runs_and_keeps_its_first_failure(self):
        folder = tempfile.mkdtemp()
        runs = [
            [("slow", False, 90, ""), ("flaky", True, 10, "[e2e] FAILED: first\n"), ("steady", False, 1, "")],
            [("slow", False, 70, ""), ("flaky", True, 12, "[e2e] FAILED: second\n"), ("steady", False, 1, "")],
            [("slow", False, 80, ""), ("flaky", False, 11, ""), ("steady", False, 1, "")],
        ]
        paths = []
        for k, cases in enumerate(runs):
            os.mkdir(os.path.join(folder, f"run-{k}"))
            path = os.path.join(folder, f"run-{k}", "windows.xml")
            os.replace(report(cases), path)
            paths.append(path)
        rows = repeat_table.collect(paths)
        self.assertEqual({key: (row["passed"], row["failed"], row["first"]) for key, row in rows.items()}, {
            ("windows", "slow"): (3, 0, ""),
            ("windows", "flaky"): (1, 2, "[e2e] FAILED: first"),
            ("windows", "steady"): (3, 0, ""),
        })
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            self.assertEqual(repeat_table.main(paths), 1)
        names = [line.split()[0] for line in out.getvalue().splitlines()[1:4]]
        self.assertEqual(names, ["slow", "flaky", "steady"], "slowest first")


if __name__ == "__main__":
    unittest.main()
