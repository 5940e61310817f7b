// Version resources of module files. Our ELF files carry none: the layer's own system libraries
// have one (the fixed file information alone), and so has the running program when it registers
// its own (RegisterProgramVersionResource), with its strings.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/types.h"

inline constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;
// VS_FIXEDFILEINFO's file types.
inline constexpr DWORD VFT_APP = 1;
inline constexpr DWORD VFT_DLL = 2;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  // Parts 1 and 2 of the version in the high and low word of the most significant word, parts 3
  // and 4 in the least significant.
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

// The size of the file's version block; 0, with ERROR_RESOURCE_TYPE_NOT_FOUND, for a file
// without one. The handle is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR path, DWORD* handle);
// Writes the version block into data (at most size bytes); FALSE when the file has none or it
// does not fit (ERROR_INSUFFICIENT_BUFFER).
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
// In a block that GetFileVersionInfoA wrote: "\\" the fixed file information,
// "\\VarFileInfo\\Translation" the block's one language and code page (a DWORD, the language in
// its low word), and "\\StringFileInfo\\LLLLCCCC\\NAME" (LLLLCCCC that pair in hexadecimal, NAME
// a string's name, both in any letter case) the string, its length counting its terminator.
// FALSE for anything else.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);

namespace platform {

// A version resource: US English strings in the Unicode code page, as resource compilers write
// them ("040904b0").
struct VersionResource {
  // Most significant part first.
  std::array<WORD, 4> fileVersion;
  std::array<WORD, 4> productVersion;
  DWORD fileType;
  // Name and text: "FileDescription", "FileVersion", "ProductVersion" ...
  std::vector<std::pair<std::string, std::string>> strings;
};

// Gives the running program's file (GetModuleFileNameA of no module) this version resource.
void RegisterProgramVersionResource(VersionResource resource);

}  // namespace platform
