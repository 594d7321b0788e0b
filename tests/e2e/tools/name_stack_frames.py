"""Names the frames of quorv.exe in stacks Wine's debugger printed ("in quorv (+0x4b0ecd)") after the function
the offset falls in, from the executable's symbol table.
    name_stack_frames.py NM EXE STACKS   (NM: the MinGW nm; the stacks are rewritten in place)
"""
import bisect
import re
import subprocess
import sys

FRAME = re.compile(r"in quorv \(\+0x([0-9a-fA-F]+)\)")


def image_base(exe):
    """The preferred load address in a PE32+ header (the offsets Wine prints are from the loaded image's start)."""
    with open(exe, "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    optional = pe + 24
    if head[pe:pe + 4] != b"PE\0\0" or int.from_bytes(head[optional:optional + 2], "little") != 0x20B:
        return None
    return int.from_bytes(head[optional + 24:optional + 32], "little")


def read_code_symbols(nm, exe):
    out = subprocess.run([nm, "-C", "--defined-only", exe], capture_output=True, text=True, check=True).stdout
    code = []
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "Tt" and not parts[2].startswith("."):
            code.append((int(parts[0], 16), parts[2]))
    code.sort()
    return code


def main():
    nm, exe, path = sys.argv[1:4]
    base, code = image_base(exe), read_code_symbols(nm, exe)
    if base is None or not code:
        return 1
    starts = [address for address, _ in code]

    def named(match):
        address = base + int(match.group(1), 16)
        index = bisect.bisect_right(starts, address) - 1
        if index < 0:
            return match.group(0)
        start, name = code[index]
        return f"{match.group(0)} {name}+{address - start:#x}"

    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(FRAME.sub(named, text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
