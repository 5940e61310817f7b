# Sourced: find_build PROGRAM FOLDER ADVICE [NEEDED...] sets `build` to the build folder FOLDER,
# absolute, and `bin` to its programs' folder, BUILD/bin, which must hold each NEEDED program. A
# FOLDER that is not there or an empty name, a file (not a folder), one that holds none of them (a
# folder too deep, such as BUILD/bin, or no build at all) and a program missing are said
# ("PROGRAM: ...: ADVICE", ADVICE the command that builds them) and end the caller with status 2,
# the scripts' status of a wrong argument, before anything is made there.
# A relative TMPDIR names a folder from where the script starts: it is made absolute as this is
# sourced, before any script changes its folder.
if [ -n "${TMPDIR:-}" ] && [ "${TMPDIR#/}" = "${TMPDIR}" ]; then
  export TMPDIR="${PWD}/${TMPDIR}"
fi
find_build() {
  local program="$1" folder="$2" advice="$3" needed missing=()
  shift 3
  refuse_empty "${program}" "build folder" "${folder}" 2 \
    "give the build folder, the one that holds bin/: ${advice}"
  if [ -e "${folder}" ] && [ ! -d "${folder}" ]; then
    echo "${program}: ${folder} is a file, not a build folder: ${advice}" >&2
    exit 2
  fi
  if [ ! -d "${folder}" ]; then
    echo "${program}: there is no build folder ${folder}: ${advice}" >&2
    exit 2
  fi
  build="$(cd -- "${folder}" && pwd)"
  bin="${build}/bin"
  for needed in "$@"; do
    [ -e "${bin}/${needed}" ] || missing+=("${needed}")
  done
  if [ $# -gt 0 ] && [ "${#missing[@]}" -eq $# ]; then
    echo "${program}: ${build} holds no programs (${bin}/$1 is missing): give the build folder, the one that holds bin/, or build one: ${advice}" >&2
    exit 2
  fi
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "${program}: ${bin}/${missing[0]} is missing: ${advice}" >&2
    exit 2
  fi
}

# refuse_empty PROGRAM WHAT VALUE STATUS ADVICE: an argument given as an empty name, which the
# script would otherwise take for its default, is said ("PROGRAM: the WHAT given is an empty name:
# ADVICE") and ends the caller with STATUS.
refuse_empty() {
  if [ -z "$3" ]; then
    echo "$1: the $2 given is an empty name: $5" >&2
    exit "$4"
  fi
}

# find_sanitized_programs PROGRAM FOLDER SUFFIX WHAT PRESET: find_build for the sanitized build
# FOLDER, and its programs BUILD/bin/*SUFFIX in `programs`; a build without any ("WHAT") is said,
# with the preset that builds them, and ends the caller with status 2.
find_sanitized_programs() {
  local advice="cmake --preset $5 && cmake --build --preset $5"
  find_build "$1" "$2" "${advice}"
  shopt -s nullglob
  programs=("${build}"/bin/*"$3")
  shopt -u nullglob
  if [ "${#programs[@]}" -eq 0 ]; then
    echo "$1: ${build} holds no $4 (bin/*$3): give the sanitized build (build/$5), built with ${advice}" >&2
    exit 2
  fi
}

# show_usage SCRIPT [ARGUMENT]: with ARGUMENT -h or --help, prints SCRIPT's header (its comment
# lines after the first, which say what it does and its usage) and ends the caller with status 0.
show_usage() {
  if [ "${2:-}" = --help ] || [ "${2:-}" = -h ]; then
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$1"
    exit 0
  fi
}
# take_arguments SCRIPT MOST [ARGUMENT...]: show_usage's --help, and more than MOST arguments named
# with the usage line, ending the caller with status 2 before anything is done.
take_arguments() {
  local script="$1" most="$2" usage
  shift 2
  show_usage "${script}" "${1:-}"
  if [ $# -gt "${most}" ]; then
    usage="$(sed -n '2,/^[^#]/s/^# \{0,1\}\(Usage:  *\|  *\)\([a-z-]*\.sh.*\)$/\2/p' "${script}" | head -n 1)"
    usage="${usage:-$(basename "${script}")}"
    [ "${most}" -ne 0 ] || usage="${usage}, with no argument"
    echo "$(basename "${script}" .sh): too many arguments (\"$*\"): the usage is ${usage} (--help says more)" >&2
    exit 2
  fi
}
# need_tools PROGRAM STATUS TOOL...: a TOOL that is not on the PATH is named, and ends the caller
# with STATUS, rather than met later as another fault.
need_tools() {
  local program="$1" status="$2" tool
  shift 2
  for tool in "$@"; do
    if ! command -v "${tool}" > /dev/null; then
      echo "${program}: ${tool}, which this script uses, is not on the PATH: install it" >&2
      exit "${status}"
    fi
  done
}
# writable_folder PROGRAM FOLDER KEEPS STATUS: FOLDER made (with the folders it lies in) where it
# is not there; one that cannot be made, read and written is said ("PROGRAM: FOLDER is not a
# folder that USER can make, read and write: KEEPS: ...") and ends the caller with STATUS. Its mkdir
# is waited (the caller has sourced scripts/lib/stop_process.sh).
writable_folder() {
  if ! waited quiet mkdir -p -- "$2" || [ ! -r "$2" ] || [ ! -w "$2" ] || [ ! -x "$2" ]; then
    echo "$1: $2 is not a folder that $(id -un) can make, read and write: $3: give a folder of your own for FOLDER" >&2
    exit "$4"
  fi
}
# outside_repository PROGRAM FOLDER STATUS: a FOLDER of the repository, other than under build/,
# holds the project's files, which no script writes over or removes: it is named and ends the
# caller with STATUS, before anything is made there.
outside_repository() {
  local repo inside
  repo="$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")"
  inside="$(realpath -m -- "$2")"
  if { [ "${inside}" = "${repo}" ] || [[ "${inside}" == "${repo}/"* ]]; } &&
    [[ "${inside}" != "${repo}/build/"* ]]; then
    echo "$1: $2 is a folder of the repository ${repo}, whose files are the project's: give a folder under ${repo}/build or outside the repository" >&2
    exit "$3"
  fi
}
