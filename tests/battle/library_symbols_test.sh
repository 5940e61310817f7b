#!/usr/bin/env bash
# The game library holds the software rasterizer: its symbol table names the 8-bit and colour
# polygon drawers and the span routines. The library exports dll_main only, so they are its own
# local symbols, which `nm --defined-only` lists and `nm -D` does not.
set -euo pipefail
library="$1"
symbols="$(nm --defined-only --demangle "$library")"
missing=0
for name in '_r3xDrawPolygon8(' '_r3xDrawPolygonRGB(' '_r3xSpanFill8(' '_r3xSpanOut16' \
  '_r3xSpanOut16b' '_r3xSpanFill16'; do
  if ! grep -qF -- "$name" <<<"$symbols"; then
    echo "$library has no $name"
    missing=1
  fi
done
exit "$missing"
