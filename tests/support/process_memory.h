// The memory a call holds, as the kernel counts it: a test that hands a program a huge file
// checks that the program holds no memory after the file's length, and one that makes an
// allocation fail as a full machine would lowers what the process may map.
#pragma once

#include <cstdint>
#include <functional>

namespace test_support {

// The most memory the process held resident while `call` ran, above what it held before: the
// kernel's peak is reset before the call and read after it, whatever the machine's pace.
std::uint64_t PeakMemoryGrowthOf(const std::function<void()>& call);

// The process may map no more than `bytes` beyond what it maps now, for the rest of its life:
// for the child process of a death test (EXPECT_EXIT), where a larger allocation then fails as
// on a machine out of memory. A limit that cannot be set ends the process with status 3.
void LimitMemoryGrowth(std::uint64_t bytes);

// Whether the build keeps memory for its sanitizers, which reserve far more address space than
// a limit can leave and end the process rather than fail an allocation.
bool SanitizersHoldMemory();

}  // namespace test_support
