/*
 * Lowers only the soft file-size limit and keeps the hard limit that getrlimit read. If the limit
 * cannot be set, it prints the error and exits with status 3.
 */
#include "tests/support/file_size_limit.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace test_support {

void LimitFileSize(std::uint64_t bytes) {
  rlimit lowered{};
  getrlimit(RLIMIT_FSIZE, &lowered);
  lowered.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
    std::perror("setrlimit");
    std::exit(3);
  }
}

}  // namespace test_support
