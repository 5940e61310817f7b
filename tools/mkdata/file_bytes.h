// Whole files as bytes, for the data writers and their command line.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkdata {

// The most bytes a tool reads from one input by default: many times the largest data file, so that
// a file of endless or sparse bytes is refused rather than read into memory.
inline constexpr std::uintmax_t kLargestInput = 64u << 20;

// "cannot open PATH: reason" when the file cannot be opened for reading, nothing when it can: the
// tools ask this of every input before they start their work. A folder, FIFO, socket or device is
// refused by its kind without waiting for a writer ("it is a FIFO, not a file"). Names of any case
// are found, as the engine's readers find them.
std::optional<std::string> FindReadError(const std::string& path);

// Throw std::runtime_error with "cannot open|read|write PATH: reason" when the file cannot be read
// or written (a full disk, a file size limit, an input larger than `largest` bytes or than the
// memory the process can get, an output that stands as a FIFO or a device); a file that cannot be
// written whole is removed. The one way the
// tools write a file.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path,
                                        std::uintmax_t largest = kLargestInput);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// "cannot read PATH: Cannot allocate memory", the reason of an input that memory cannot hold.
std::string NoMemoryReason(const std::string& path);

// What `allocate` gives, whose size the input `path` decides: a machine short of memory refuses
// the input as any other reason not to read it does, with std::runtime_error "cannot read PATH:
// Cannot allocate memory". The one way the tools hold an input in memory.
template <typename Allocate>
auto HoldInput(const std::string& path, Allocate&& allocate) -> decltype(allocate()) {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(NoMemoryReason(path));
  }
}

}  // namespace mkdata
