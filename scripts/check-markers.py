#!/usr/bin/env python3
"""Fails when a comment in a tracked source calls work unbuilt: "not built", "not yet built",
"placeholder", "until ... is built". Built work is described as it is; what the system does not do
is said in the README. Run from anywhere; prints every hit.
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

SOURCES = ["*.cpp", "*.h", "*.c", "*.y", "*.py", "*.sh", "CMakeLists.txt", "*.cmake"]
MARKER = re.compile(
    r"\bnot (yet )?built\b|\bplace-?holders?\b|\buntil\b.{0,60}\b(is|are|gets?|get) built\b",
    re.IGNORECASE)
# Where a comment starts: "//" in C and C++, "#" in the scripts and CMake files.
CPP_COMMENT = re.compile(r"//(.*)$")
HASH_COMMENT = re.compile(r"(?:^|\s)#(.*)$")


def comment_of(path, line):
    if path.suffix in (".cpp", ".h", ".c", ".y"):
        match = CPP_COMMENT.search(line)
    else:
        match = HASH_COMMENT.search(line)
    return match.group(1) if match else None


def main():
    files = subprocess.run(["git", "ls-files", "-z", "--", *SOURCES], cwd=ROOT, check=True,
                           capture_output=True).stdout.decode().split("\0")
    this = Path(__file__).resolve()
    hits = 0
    for name in filter(None, files):
        path = ROOT / name
        if path.resolve() == this or not path.is_file():
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            comment = comment_of(path, line)
            if comment is not None and MARKER.search(comment):
                print(f"{name}:{number}: a comment calls built work unbuilt: {line.strip()}")
                hits += 1
    if hits:
        sys.exit(1)
    print("marker check: clean")


if __name__ == "__main__":
    main()
