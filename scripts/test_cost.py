#!/usr/bin/env python3
"""Runs one command and prints what it cost as one tab-separated line on stderr:
wall seconds, CPU seconds in all, CPU of the command's own processes, CPU of the shared processes,
exit code, and the shared processes' share by name.

The command's own processes are everything it starts, also those left to this program when their parent
ended (it is a child subreaper), counted when they have ended. The shared processes are those of the user
running in the Wine prefix ($WINEPREFIX in their environment: the wineserver, Wine's services, a desktop)
or named in $TEST_COST_PIDS (the X server): for those that ran before, the CPU they used meanwhile (a
process that ended meanwhile counts up to its last sample); for those still running that the command
started, all their CPU.

    test_cost.py ctest --preset windows -R '^e2e_pin$'
"""
import ctypes
import os
import resource
import sys
import threading
import time

PR_SET_CHILD_SUBREAPER = 36
TICKS = os.sysconf("SC_CLK_TCK")


def read_stat(pid):
    """(cpu seconds, start time, name) of a process, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            text = f.read()
    except OSError:
        return None
    fields = text[text.rindex(b")") + 2 :].split()
    name = text[text.index(b"(") + 1 : text.rindex(b")")].decode(errors="replace")
    return (int(fields[11]) + int(fields[12])) / TICKS, int(fields[19]), name


def shared_processes(me, marker, named):
    found = {}
    uid = os.getuid()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == me:
            continue
        pid = int(entry)
        try:
            if os.stat(f"/proc/{pid}").st_uid != uid:
                continue
            if pid not in named:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if marker not in f.read():
                        continue
        except OSError:
            continue
        stat = read_stat(pid)
        if stat:
            found[pid] = stat
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    me = os.getpid()
    marker = b"WINEPREFIX=" + os.environ.get("WINEPREFIX", "").encode() + b"\0"
    named = {int(p) for p in os.environ.get("TEST_COST_PIDS", "").split()}
    before = shared_processes(me, marker, named)
    last = dict(before)
    done = threading.Event()

    def sample():  # keeps the last CPU figure of the shared processes that may end meanwhile
        while not done.wait(0.5):
            for pid, (_, start, _) in before.items():
                stat = read_stat(pid)
                if stat and stat[1] == start:
                    last[pid] = stat

    threading.Thread(target=sample, daemon=True).start()
    own_before = resource.getrusage(resource.RUSAGE_CHILDREN)
    began = time.monotonic()
    child = os.fork()
    if child == 0:
        os.execvp(sys.argv[1], sys.argv[1:])
    _, status = os.waitpid(child, 0)
    wall = time.monotonic() - began
    while True:  # orphans that have ended
        try:
            if os.waitpid(-1, os.WNOHANG)[0] == 0:
                break
        except ChildProcessError:
            break
    done.set()
    own_after = resource.getrusage(resource.RUSAGE_CHILDREN)
    own = own_after.ru_utime + own_after.ru_stime - own_before.ru_utime - own_before.ru_stime
    after = shared_processes(me, marker, named)
    by_name = {}
    for pid, (cpu, start, name) in after.items():
        if pid in before and before[pid][1] == start:
            spent = cpu - before[pid][0]
        elif pid in before:
            spent, name = last[pid][0] - before[pid][0], before[pid][2]
        else:
            spent, name = cpu, name + "(left running)"
        by_name[name] = by_name.get(name, 0.0) + spent
    for pid, (cpu, start, name) in before.items():
        if pid not in after:
            by_name[name] = by_name.get(name, 0.0) + last[pid][0] - cpu
    shared = sum(by_name.values())
    detail = " ".join(f"{k}={v:.1f}" for k, v in sorted(by_name.items(), key=lambda kv: -kv[1]) if v >= 0.05)
    code = os.waitstatus_to_exitcode(status)
    print(f"{wall:.1f}\t{own + shared:.1f}\t{own:.1f}\t{shared:.1f}\t{code}\t{detail}", file=sys.stderr)
    sys.exit(code)


if __name__ == "__main__":
    main()
