// The process's file-size limit, lowered for the rest of its life: for the child process of a
// death test (EXPECT_EXIT), which a write past the limit would end were its signal not ignored.
#pragma once

#include <cstdint>

namespace test_support {

// Files of this process may not grow past `bytes`; a limit that cannot be set ends the process
// with status 3.
void LimitFileSize(std::uint64_t bytes);

}  // namespace test_support
