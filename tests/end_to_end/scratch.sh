# Sourced by the end-to-end scripts that need no build: a scratch folder removed at exit, and
# fail, which says what went wrong and ends the test.
folder="$(mktemp -d)"
trap 'rm -rf "${folder}"' EXIT
fail() {
  echo "FAIL: $1" >&2
  exit 1
}
