// Files by handle. Names are opened exactly as given first, then by a case-insensitive match of
// the last component in its folder, so data of any letter case loads. A write past the process's
// file-size limit fails with EFBIG, as one on a full disk fails, in every module of the process:
// Windows has no signal that ends the process there.
#pragma once

#include <cstdio>
#include <string>

#include "platform/kernel/handle.h"
#include "platform/kernel/types.h"

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// INVALID_HANDLE_VALUE on failure. Security attributes and the template are ignored.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, void* security,
                   DWORD creationDisposition, DWORD flags, HANDLE templateFile);
// A handle that is no open file makes these fail (FALSE, INVALID_SET_FILE_POINTER,
// INVALID_FILE_SIZE) with ERROR_INVALID_HANDLE.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, void* overlapped);
// The new position's low word, or INVALID_SET_FILE_POINTER on failure.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

// The fields of the file information that are read: the volume and the index there, which
// together name one file whatever name or link it was opened by.
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwVolumeSerialNumber;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
// FALSE with ERROR_INVALID_HANDLE for a handle that is no open file.
BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information);

namespace platform {

// The object behind a file handle: an open POSIX descriptor, closed with the handle.
class FileObject : public KernelObject {
 public:
  explicit FileObject(int descriptor) : descriptor_(descriptor) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// The name under which a file can be opened: the name itself when it exists, otherwise the
// case-insensitive match of its last component in its folder, otherwise the name unchanged.
std::string ResolveFileName(const char* name);

// The C runtime's fopen with the same case-insensitive look-up for existing files, through
// OpenRegularFile.
std::FILE* OpenFile(const char* name, const char* mode);

// The C runtime's fopen of exactly `name`, for a regular file only, so that no file the programs
// read or write waits for ever on a pipe's other end or pours out a device's endless bytes. A
// folder fails with EISDIR; a pipe, a socket or a device with ENXIO, at once, never opened in a
// way that waits for a reader or a writer. DescribeFileError gives the reason's words.
std::FILE* OpenRegularFile(const char* name, const char* mode);
// The open(2) of exactly `path` with `flags`, under the same rule: a descriptor of a regular file,
// or -1 with errno EISDIR or ENXIO (or open's own reason).
int OpenRegularDescriptor(const char* path, int flags);
// Why a file could not be opened, read or written, from its errno: a file that is no regular
// file named as such, and so is a link that WriteWholeFileAtName leaves alone; any other reason
// in the system's words.
const char* DescribeFileError(int error);

// A new empty file made at exactly `name` and open for writing, made exclusively and never
// through a symbolic link, so that no file of another's choosing is written. Null when anything
// stands at the name, a link that leads nowhere included (errno EEXIST), or no file can be made
// there (errno says why).
std::FILE* CreateNewFile(const char* name);
// As CreateNewFile, after removing whatever stands at the name and is no folder (a link goes,
// not the file it names).
std::FILE* CreateFreshFile(const char* name);

// Renames `from` to `to` only where nothing stands at `to`, a link that leads nowhere included:
// nothing is replaced, and nothing is written through a link. False with errno EEXIST when the
// name is taken, or the rename's own reason.
bool RenameToNewName(const char* from, const char* to);

// Gives the open file `copy` the owner, group and permissions of the open file `original`, so
// that it can be renamed over it; false when it cannot stand in for it: `original` is no regular
// file (a pipe or a device, whose bytes no copy holds), has other hard links, which would keep
// the old bytes, or the owner or group cannot be given away.
bool GiveFileIdentity(std::FILE* copy, std::FILE* original);

}  // namespace platform
