/*
 * Opens files and works on them for the Windows file calls and the program's own file helpers.
 * Names pass through ResolveFileName, which turns backslashes into slashes and, when the path does
 * not exist, looks for its last component in its folder ignoring case. Opening goes through
 * OpenRegularDescriptor, which refuses folders, pipes, sockets and devices; CreateFileA wraps the
 * descriptor in a FileObject handle that ReadFile, WriteFile, SetFilePointer and the information
 * calls look up. The creation helpers use O_EXCL with O_NOFOLLOW, and RenameToNewName fails where
 * the new name is taken.
 */
#include "platform/kernel/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/file_kind.h"

namespace {

// Set as the platform is loaded, before any module writes a file.
[[maybe_unused]] const bool gFileSizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;

// Stored names may carry Windows separators.
std::string ToPosixSeparators(const char* name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') {
      c = '/';
    }
  }
  return path;
}

bool Exists(const std::string& path) {
  struct stat info;
  // lstat, so a dangling symbolic link counts as existing and is not swapped for a
  // case-insensitive match.
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `leaf` ignoring letter case, or an empty string.
std::string FindCaseInsensitive(const std::string& folder, const std::string& leaf) {
  // The deleter closes the folder on every return.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) {
    return {};
  }
  while (const dirent* entry = ::readdir(dir.get())) {
    // When several entries differ only in case, the first in readdir's order wins.
    if (::strcasecmp(entry->d_name, leaf.c_str()) == 0) {
      return entry->d_name;
    }
  }
  return {};
}

int OpenFlags(DWORD access, DWORD creationDisposition) {
  // Other access bits are ignored; with neither read nor write the file opens read-only.
  int flags = O_CLOEXEC;
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & GENERIC_WRITE) != 0;
  if (reads && writes) {
    flags |= O_RDWR;
  } else if (writes) {
    flags |= O_WRONLY;
  } else {
    flags |= O_RDONLY;
  }
  switch (creationDisposition) {
    case CREATE_NEW:
      return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
      return flags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
      return flags;
    case OPEN_ALWAYS:
      return flags | O_CREAT;
    case TRUNCATE_EXISTING:
      // Truncation needs write access; -1 makes CreateFileA fail.
      return writes ? flags | O_TRUNC : -1;
    default:
      return -1;
  }
}

// The open flags of an fopen mode; -1 for a mode fopen refuses.
int ModeFlags(const char* mode) {
  int flags = 0;
  // Only the first letter picks the base mode; 'b' and other letters are ignored here and passed
  // unchanged to fdopen.
  switch (mode[0]) {
    case 'r':
      flags = O_RDONLY;
      break;
    case 'w':
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = O_WRONLY | O_CREAT | O_APPEND;
      break;
    default:
      return -1;
  }
  // "a+" becomes O_RDWR | O_CREAT | O_APPEND, and "wx" becomes O_WRONLY | O_CREAT | O_TRUNC |
  // O_EXCL.
  for (const char* c = mode + 1; *c != '\0'; ++c) {
    if (*c == '+') {
      flags = (flags & ~O_ACCMODE) | O_RDWR;
    } else if (*c == 'x') {
      flags |= O_EXCL;
    }
  }
  return flags;
}

// EISDIR for a folder and ENXIO for any other kind of file that is no regular file; 0 for one.
int RegularFileError(mode_t mode) {
  switch (arena::KindOfMode(mode)) {
    case arena::FileKind::kRegular:
      return 0;
    case arena::FileKind::kFolder:
      return EISDIR;
    default:
      return ENXIO;
  }
}

// The file object behind the handle; null, with ERROR_INVALID_HANDLE, for any other handle.
std::shared_ptr<platform::FileObject> FileOf(HANDLE file) {
  return platform::HandleAs<platform::FileObject>(file);
}

}  // namespace

namespace platform {

// Closes the descriptor when the last reference to the handle's object goes.
FileObject::~FileObject() { ::close(descriptor_); }

std::string ResolveFileName(const char* name) {
  std::string path = ToPosixSeparators(name);
  // An empty name, or one that exists, is returned as given apart from the slashes.
  if (path.empty() || Exists(path)) {
    return path;
  }
  const std::size_t slash = path.rfind('/');
  // The folder keeps its trailing slash, so folder + match rebuilds the path; only the last
  // component is matched, so a folder named in the wrong case still fails.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string match = FindCaseInsensitive(folder, leaf);
  if (match.empty()) {
    // With no match the converted path is returned, so creating a new file uses the name as given.
    return path;
  }
  return slash == std::string::npos ? match : folder + match;
}

std::FILE* OpenFile(const char* name, const char* mode) {
  return OpenRegularFile(ResolveFileName(name).c_str(), mode);
}

int OpenRegularDescriptor(const char* path, int flags) {
  // What stands at the name is looked at before it is opened, so that opening a device has no
  // effect of its own; the open itself never waits, and its file is looked at again.
  struct stat info;
  // A failed stat is no error here: the name may not exist yet, and O_CREAT may make it.
  if (::stat(path, &info) == 0 && RegularFileError(info.st_mode) != 0) {
    errno = RegularFileError(info.st_mode);
    return -1;
  }
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer or reader; the umask narrows
  // 0666 when a file is made.
  const int descriptor = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    return -1;
  }
  // Checked again on the descriptor, since what stands at the name may change between stat and
  // open.
  const int error = ::fstat(descriptor, &info) == 0 ? RegularFileError(info.st_mode) : errno;
  const int status = error == 0 ? ::fcntl(descriptor, F_GETFL) : -1;
  // Non-blocking mode is cleared again, so reads and writes on the regular file wait as usual; on
  // any failure the descriptor is closed and errno keeps the first error.
  if (error != 0 || status == -1 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int failure = error != 0 ? error : errno;
    ::close(descriptor);
    errno = failure;
    return -1;
  }
  return descriptor;
}

std::FILE* OpenRegularFile(const char* name, const char* mode) {
  const int flags = ModeFlags(mode);
  if (flags == -1) {
    errno = EINVAL;
    return nullptr;
  }
  const int descriptor = OpenRegularDescriptor(name, flags);
  if (descriptor < 0) {
    return nullptr;
  }
  // On success the FILE owns the descriptor; on failure it is closed here and fdopen's errno is
  // kept.
  std::FILE* file = ::fdopen(descriptor, mode);
  if (file == nullptr) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
  }
  return file;
}

const char* DescribeFileError(int error) {
  switch (error) {
    case EISDIR:
      return "it is a folder, not a file";
    case ENXIO:
      return "it is a pipe, a socket or a device, not a regular file";
    case EMLINK:
      return "it is a link (symbolic, or a file of other names too), whose file is not replaced";
    default:
      return std::strerror(error);
  }
}

std::FILE* CreateNewFile(const char* name) {
  // O_EXCL with O_NOFOLLOW fails on any existing name, a symbolic link included, so nothing
  // existing is written through.
  const int descriptor = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    return nullptr;
  }
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (file == nullptr) {
    ::close(descriptor);
  }
  return file;
}

std::FILE* CreateFreshFile(const char* name) {
  ::unlink(name);
  return CreateNewFile(name);
}

bool RenameToNewName(const char* from, const char* to) {
  // RENAME_NOREPLACE makes the rename fail with EEXIST when the new name is taken.
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
    return true;
  }
  // Only EINVAL and ENOSYS, the errors for an unsupported flag or call, lead to the link path;
  // every other error is returned.
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
  // A file system that cannot rename without replacing: a new link, which fails where the name is
  // taken, then the old name's removal.
  if (::link(from, to) != 0) {
    return false;
  }
  if (::unlink(from) != 0) {
    const int error = errno;
    ::unlink(to);
    errno = error;
    return false;
  }
  return true;
}

bool GiveFileIdentity(std::FILE* copy, std::FILE* original) {
  const int copyDescriptor = ::fileno(copy);
  struct stat old;
  struct stat made;
  if (::fstat(::fileno(original), &old) != 0 || ::fstat(copyDescriptor, &made) != 0 ||
      !S_ISREG(old.st_mode) || old.st_nlink > 1) {
    return false;
  }
  // The owner first: giving a file away clears its set-user and set-group bits.
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      ::fchown(copyDescriptor, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  // Copies the permission, set-user, set-group and sticky bits and leaves out the file-type bits.
  return ::fchmod(copyDescriptor, old.st_mode & 07777) == 0;
}

}  // namespace platform

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD /*shareMode*/, void* /*security*/,
                   DWORD creationDisposition, DWORD /*flags*/, HANDLE /*templateFile*/) {
  const int flags = OpenFlags(access, creationDisposition);
  // Fails without setting a last error when the name is null, the disposition is unknown or
  // truncation lacks write access.
  if (name == nullptr || flags == -1) {
    return INVALID_HANDLE_VALUE;
  }
  // A folder, a pipe or a device is not a file that can be read or written.
  const int descriptor =
      platform::OpenRegularDescriptor(platform::ResolveFileName(name).c_str(), flags);
  if (descriptor < 0) {
    return INVALID_HANDLE_VALUE;
  }
  return platform::IssueHandle(std::make_shared<platform::FileObject>(descriptor));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, void* /*overlapped*/) {
  if (read != nullptr) {
    *read = 0;
  }
  const std::shared_ptr<platform::FileObject> object = FileOf(file);
  if (object == nullptr || (buffer == nullptr && toRead != 0)) {
    return FALSE;
  }
  const int descriptor = object->Descriptor();
  DWORD done = 0;
  // Loops until the count is met or the file ends, retrying interrupted reads; a short count with
  // TRUE means end of file.
  while (done < toRead) {
    const ssize_t n = ::read(descriptor, static_cast<char*>(buffer) + done, toRead - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      // On an error *read stays 0, even if some bytes were read before it.
      return FALSE;
    }
    if (n == 0) {
      break;
    }
    done += static_cast<DWORD>(n);
  }
  if (read != nullptr) {
    *read = done;
  }
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, void* /*overlapped*/) {
  if (written != nullptr) {
    *written = 0;
  }
  const std::shared_ptr<platform::FileObject> object = FileOf(file);
  if (object == nullptr || (buffer == nullptr && toWrite != 0)) {
    return FALSE;
  }
  const int descriptor = object->Descriptor();
  DWORD done = 0;
  // Partial writes continue where they stopped; *written holds what was written before any
  // failure.
  while (done < toWrite) {
    const ssize_t n = ::write(descriptor, static_cast<const char*>(buffer) + done, toWrite - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A zero-byte write counts as a failure, so the loop cannot spin without progress.
    if (n <= 0) {
      return FALSE;
    }
    done += static_cast<DWORD>(n);
    if (written != nullptr) {
      *written = done;
    }
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  const std::shared_ptr<platform::FileObject> object = FileOf(file);
  int whence = 0;
  switch (method) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      // The method is checked before the handle.
      return INVALID_SET_FILE_POINTER;
  }
  if (object == nullptr) {
    return INVALID_SET_FILE_POINTER;
  }
  // Without the high word the distance is a signed 32-bit value; with it, the two form one
  // signed 64-bit distance.
  std::int64_t offset = distance;
  if (distanceHigh != nullptr) {
    // High word 0xFFFFFFFF and low word 0xFFFFFFFE form -2.
    offset = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
        static_cast<std::uint32_t>(distance));
  }
  const off_t position = ::lseek(object->Descriptor(), static_cast<off_t>(offset), whence);
  // A position before the start of the file makes lseek fail.
  if (position < 0) {
    return INVALID_SET_FILE_POINTER;
  }
  const auto unsignedPosition = static_cast<std::uint64_t>(position);
  // The new position's high word goes back through distanceHigh; without it, a position past 4 GiB
  // keeps only its low word.
  if (distanceHigh != nullptr) {
    *distanceHigh = static_cast<LONG>(unsignedPosition >> 32);
  }
  return static_cast<DWORD>(unsignedPosition);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  const std::shared_ptr<platform::FileObject> object = FileOf(file);
  struct stat info;
  if (object == nullptr || ::fstat(object->Descriptor(), &info) != 0) {
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // Without sizeHigh, a file of 4 GiB or more reports only its low 32 bits.
  if (sizeHigh != nullptr) {
    *sizeHigh = static_cast<DWORD>(size >> 32);
  }
  return static_cast<DWORD>(size);
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  const std::shared_ptr<platform::FileObject> object = FileOf(file);
  struct stat info;
  if (object == nullptr || information == nullptr || ::fstat(object->Descriptor(), &info) != 0) {
    return FALSE;
  }
  const auto index = static_cast<std::uint64_t>(info.st_ino);
  // The device and inode numbers serve as the volume serial and the file index, so two handles on
  // one file compare equal; the device number is truncated to 32 bits, and no other field is
  // filled.
  information->dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
  information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  information->nFileIndexLow = static_cast<DWORD>(index);
  return TRUE;
}
