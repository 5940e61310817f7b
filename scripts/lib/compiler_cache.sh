# Sourced: the compiler cache of the builds that the demo's set-up (scripts/demo.sh) and the test
# command (scripts/test.sh) configure, build/ccache unless CCACHE_DIR names one. Both configure
# build/programs with it alike, so whichever runs second builds only what is missing: a launcher
# that one configure sets and the other lacks changes every compile command. Paths inside the
# repository hash as relative ones, so that the README's developer loop (build/default) finds what
# the programs build compiled, although their include folders differ.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export CCACHE_DIR="${CCACHE_DIR:-${repo_root}/build/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-${repo_root}}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
unset repo_root
