/*
 * Reports the free and total space of the file system holding a path in Windows' cluster terms,
 * using a fixed geometry of 512-byte sectors and 8 sectors per cluster (4096 bytes each).
 */
#include "platform/kernel/disk_space.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>

#include "platform/kernel/last_error.h"

namespace {

constexpr DWORD kBytesPerSector = 512;
constexpr DWORD kSectorsPerCluster = 8;
constexpr std::uint64_t kClusterBytes = kBytesPerSector * kSectorsPerCluster;

DWORD ClustersOf(std::uint64_t bytes) {
  // Counts whole clusters, capped at 0xFFFFFFFF: a 20 TiB disk's 5.4e9 clusters report as the cap.
  return static_cast<DWORD>(std::min<std::uint64_t>(bytes / kClusterBytes, 0xFFFFFFFF));
}

}  // namespace

BOOL GetDiskFreeSpaceA(LPCSTR root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* freeClusters, DWORD* totalClusters) {
  struct statvfs facts {};
  // A null root means the current folder; any statvfs failure is reported as ERROR_PATH_NOT_FOUND.
  if (::statvfs(root != nullptr ? root : ".", &facts) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Block counts are in fragment-size units; f_bsize is used when a file system reports a zero
  // fragment size.
  const std::uint64_t unit = facts.f_frsize != 0 ? facts.f_frsize : facts.f_bsize;
  // What an unprivileged user may still write, as Windows reports it to its caller.
  const std::uint64_t freeBytes = static_cast<std::uint64_t>(facts.f_bavail) * unit;
  const std::uint64_t totalBytes = static_cast<std::uint64_t>(facts.f_blocks) * unit;
  if (sectorsPerCluster != nullptr) {
    *sectorsPerCluster = kSectorsPerCluster;
  }
  if (bytesPerSector != nullptr) {
    *bytesPerSector = kBytesPerSector;
  }
  if (freeClusters != nullptr) {
    *freeClusters = ClustersOf(freeBytes);
  }
  if (totalClusters != nullptr) {
    *totalClusters = ClustersOf(totalBytes);
  }
  return TRUE;
}
