// r3xtool: looks into the game's data files through the engine's own readers.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/r3xtool/amp_command.h"
#include "tools/r3xtool/bmp_command.h"
#include "tools/r3xtool/folder_command.h"
#include "tools/r3xtool/pack_command.h"
#include "tools/r3xtool/world_command.h"

namespace {

// --help prints this to standard output with status 0, and every other misuse prints it to
// standard error with status 2.
constexpr char kUsage[] =
    "usage: r3xtool pack list FILE | pack extract FILE MEMBER OUT | bmp FILE [PACK] | "
    "world FILE [PACK] | amp FILE | folder FOLDER PACK WORLD\n";

}  // namespace

int main(int argc, char** argv) {
  // A subcommand's own arguments start after argv[1]. For "r3xtool bmp a.bmp" args is {"a.bmp"},
  // and with no subcommand the range is empty.
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : argc), argv + argc);
  if (argc > 1 && std::string(argv[1]) == "pack") {
    return RunPackCommand(args);
  }
  if (argc > 1 && std::string(argv[1]) == "bmp") {
    return RunBmpCommand(args);
  }
  if (argc > 1 && std::string(argv[1]) == "amp") {
    return RunAmpCommand(args);
  }
  if (argc > 1 && std::string(argv[1]) == "folder") {
    return RunFolderCommand(args);
  }
  if (argc > 1 && std::string(argv[1]) == "world") {
    return RunWorldCommand(args);
  }
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // An unknown word is named before the usage, and with no word at all only the usage is printed.
  if (argc > 1) {
    std::fprintf(stderr, "r3xtool: %s: not a command\n", argv[1]);
  }
  std::fputs(kUsage, stderr);
  return 2;
}
