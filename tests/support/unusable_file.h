// What can stand at a file's name that no program should wait on, read to its end or hold whole:
// a pipe, a socket, a folder, a link to an endless device and a huge file that takes no disk.
// A table test makes each in turn at the name the program opens, and runs the open under a hang
// guard.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace test_support {

enum class UnusableFile { kPipe, kSocket, kFolder, kZeroDeviceLink, kHugeSparseFile };

inline constexpr UnusableFile kUnusableFiles[] = {
    UnusableFile::kPipe, UnusableFile::kSocket, UnusableFile::kFolder,
    UnusableFile::kZeroDeviceLink, UnusableFile::kHugeSparseFile};

// The huge sparse file's length: more than any part of the programs should read or hold.
inline constexpr std::uint64_t kHugeSparseFileBytes = std::uint64_t{3} << 30;

// A short name of the kind, for a test's trace.
const char* DescribeUnusableFile(UnusableFile kind);

// Makes `kind` at `path`, the huge sparse file of zeros; throws when it cannot.
void MakeUnusableFile(const std::filesystem::path& path, UnusableFile kind);

// The bytes this process has read so far by any means, as the kernel counts them: the difference
// across a call shows how much of a file it read.
std::uint64_t BytesReadByProcess();

// The page faults of the calling thread so far: the difference across a call shows how much of a
// mapped file it touched.
std::uint64_t PageFaultsOfThisThread();

// Runs `call` on a thread of its own and says whether it returned within the hang guard. A call
// still waiting then is released by opening and closing the other end of the pipe at `pipe` (a
// write meeting no reader fails rather than ending the test) before it is joined.
bool ReturnsWithinGuard(const std::function<void()>& call, const std::filesystem::path& pipe);

}  // namespace test_support
