# Sourced, after scratch.sh, by the end-to-end scripts that run the repository's scripts with
# stand-ins for the programs they call: `copy_scripts NAME...` copies scripts/ to
# `folder`/copy/scripts with the named scripts emptied, and makes `folder`/tools, which the caller
# puts first on PATH and fills with its stand-ins. It holds one already: the background build's
# lowest priority (nice) would leave a stand-in waiting on a busy machine, so nice runs its
# command as it is.
copy_scripts() {
  mkdir -p "${folder}/copy" "${folder}/tools"
  cp -r "${repo}/scripts" "${folder}/copy/scripts"
  local script
  for script in "$@"; do
    : > "${folder}/copy/scripts/${script}"
  done
  printf '#!/bin/sh\nshift 2\nexec "$@"\n' > "${folder}/tools/nice"
  chmod +x "${folder}/tools/nice"
}
