#!/usr/bin/env python3
"""Fails when a tracked source includes a header its folder's layer may not use, or when the
engine's public header declares more than the game and the tools may call.

Each folder belongs to a layer; a folder includes only from the folders its row below names (its
own layer or lower). Outside the engine, only engine/r3x.h and its parts engine/r3x_*.h are
reachable; everything they include must be free of the engine's own `_r3x` functions, which live
in folder-private headers (`*_internal.h`). Run from anywhere; prints every fault.
"""
import fnmatch
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# The headers outside the engine reach it through: its public interface, never a subsystem's own.
# The umbrella and its four parts (core, world, collide, display), which the game includes one by one.
ENGINE_PUBLIC = ["engine/r3x.h", "engine/r3x_*.h"]
# What the host program and every library it runs share: data only.
HOST_INTERFACE = ["host/interface/*"]

BELOW_ENGINE = ["base/*", "platform/*"]
BELOW_GAME = BELOW_ENGINE + ENGINE_PUBLIC + ["common/*"]
# The game's lowest folders: processor identification (also the system check's), then the
# parameters, lists, log, frame time, reports and the running arena's shared records that every
# other game folder uses.
GAME_BASE = BELOW_GAME + HOST_INTERFACE + ["battle/processor/*", "battle/core/*"]
# The player's controls, then the arena simulation, the effects and the screens' widget toolkit.
GAME_MIDDLE = GAME_BASE + ["battle/controls/*", "battle/arena/*", "battle/effects/*", "battle/ui/*"]
EVERYTHING = ["*"]

# (folder pattern, what its files may include), first match wins. Patterns are root-relative
# paths with fnmatch wildcards.
TABLE = [
    ("base/*", ["base/*"]),
    ("platform/*", BELOW_ENGINE),
    ("engine/core/*", BELOW_ENGINE + ["engine/core/*"]),
    ("engine/world/*", BELOW_ENGINE + ["engine/core/*", "engine/world/*"]),
    ("engine/collide/*", BELOW_ENGINE + ["engine/core/*", "engine/world/*", "engine/collide/*"]),
    ("engine/display/*", BELOW_ENGINE + ["engine/core/*", "engine/world/*", "engine/display/*"]),
    # The software rasterizer: the drawers and their span routines.
    ("engine/raster/*", BELOW_ENGINE + ["engine/core/*", "engine/raster/*"]),
    # The public header and the engine's start-up, over every subsystem.
    ("engine/r3x*.h", BELOW_ENGINE + ["engine/*"]),
    ("engine/startup.*", BELOW_ENGINE + ["engine/*"]),
    ("common/*", BELOW_ENGINE + ["common/*"]),
    ("battle/processor/*", BELOW_ENGINE + ["battle/processor/*"]),
    ("battle/core/*", GAME_BASE),
    ("battle/controls/*", GAME_BASE + ["battle/controls/*"]),
    ("battle/arena/*", GAME_BASE + ["battle/controls/*", "battle/arena/*"]),
    ("battle/effects/*", GAME_BASE + ["battle/effects/*"]),
    ("battle/ui/*", GAME_BASE + ["battle/ui/*"]),
    ("battle/cockpit/*", GAME_MIDDLE + ["battle/cockpit/*"]),
    ("battle/screens/*", GAME_MIDDLE + ["battle/screens/*"]),
    ("battle/main/*", GAME_MIDDLE + ["battle/cockpit/*", "battle/screens/*", "battle/main/*"]),
    ("host/*", BELOW_GAME + ["host/*"]),
    ("sound/*", BELOW_GAME + ["sound/*"]),
    ("probex/*", BELOW_ENGINE + ["battle/processor/*", "probex/*"]),
    ("tools/frontend/*", BELOW_GAME + HOST_INTERFACE + ["tools/frontend/*"]),
    # The test server takes the parameter tables' rows from the game's core folder; its build
    # target lets it see those two headers only.
    ("tools/testserver/*", BELOW_GAME + ["battle/core/*", "tools/*"]),
    # The demo data's writer draws the design screen's pictures to its layout header, writes
    # height maps in the format the game reads, and sets parameter rows by number in the fuzz
    # targets' seeds.
    ("tools/mkdata/*", BELOW_GAME + ["sound/*", "tools/*", "battle/screens/design_layout.h",
                                     "battle/core/arena_map_format.h",
                                     "battle/core/game_param_rows.h"]),
    # The data viewer reads height maps with the game's own reader.
    ("tools/r3xtool/*", BELOW_GAME + ["battle/core/arena_map.h", "battle/core/arena_map_format.h",
                                      "battle/core/vector3.h", "tools/*"]),
    # The sound list, whose sounds soundcheck looks for in a mix.
    ("tools/soundcheck/*", BELOW_GAME + ["sound/*", "tools/*"]),
    ("tools/*", BELOW_GAME + ["tools/*"]),
    ("tests/*", EVERYTHING),
    ("bench/*", EVERYTHING),
    ("fuzz/*", EVERYTHING),
    ("sweep/*", EVERYTHING),
    ("cmake/*", EVERYTHING),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
INTERNAL_NAME = re.compile(r"\b_r3x\w*")
LINE_COMMENT = re.compile(r"//.*")
SOURCES = ["*.c", "*.cpp", "*.h", "*.hpp", "*.y"]


def rule_for(path):
    for pattern, allowed in TABLE:
        if fnmatch.fnmatchcase(path, pattern):
            return allowed
    return None


def resolve(source, name):
    """The included file's root-relative path, or None for a generated or system header."""
    candidates = [(ROOT / source).parent / name, ROOT / name]
    for candidate in candidates:
        if candidate.is_file():
            return candidate.resolve().relative_to(ROOT).as_posix()
    return None


def public_header_faults():
    """Internal names reachable through the engine's public header."""
    faults = []
    seen = set()
    pending = sorted(str(p.relative_to(ROOT)) for p in (ROOT / "engine").glob("r3x*.h"))
    while pending:
        header = pending.pop()
        text = (ROOT / header).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if match:
                target = resolve(header, match.group(1))
                if target is not None and target.startswith("engine/") and target not in seen:
                    seen.add(target)
                    pending.append(target)
            elif name := INTERNAL_NAME.search(LINE_COMMENT.sub("", line)):
                faults.append(f"{header}:{number}: {name.group(0)} is reachable through "
                              "the engine's public headers; declare it in a folder-private header")
    return faults


def main():
    files = subprocess.run(["git", "ls-files", "-z", "--", *SOURCES], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split("\0")
    faults = []
    for source in filter(None, files):
        allowed = rule_for(source)
        if allowed is None:
            faults.append(f"{source}: its folder has no row in the layer table")
            continue
        text = (ROOT / source).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(source, match.group(1))
            if target is None or any(fnmatch.fnmatchcase(target, a) for a in allowed):
                continue
            faults.append(f"{source}:{number}: includes {target}, which its layer may not use")
    faults += public_header_faults()
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len(faults)} fault(s); the layers are in scripts/check-layers.py")
        return 1
    print("layer check: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
