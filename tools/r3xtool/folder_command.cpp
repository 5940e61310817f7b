#include "tools/r3xtool/folder_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "base/file_kind.h"
#include "engine/r3x.h"
#include "tools/r3xtool/amp_command.h"
#include "tools/r3xtool/bmp_command.h"
#include "tools/r3xtool/pack_command.h"
#include "tools/r3xtool/world_command.h"

namespace {

constexpr char kUsage[] = "usage: r3xtool folder FOLDER PACK WORLD\n";

using Command = std::function<int(const std::vector<std::string>&)>;

// What a command printed, and its exit code.
struct Run {
  int status;
  std::string out;
  std::string error;
};

std::string ReadBack(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[512];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    text.append(buffer, got);
  }
  return text;
}

// Runs the command with its standard output and error caught, not shown.
Run Capture(const Command& command, const std::vector<std::string>& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* error = std::tmpfile();
  if (out == nullptr || error == nullptr) {
    return {command(args), "", ""};
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(STDOUT_FILENO);
  const int savedError = ::dup(STDERR_FILENO);
  ::dup2(::fileno(out), STDOUT_FILENO);
  ::dup2(::fileno(error), STDERR_FILENO);
  Run run{command(args), "", ""};
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedError, STDERR_FILENO);
  ::close(savedOut);
  ::close(savedError);
  run.out = ReadBack(out);
  run.error = ReadBack(error);
  std::fclose(out);
  std::fclose(error);
  return run;
}

std::string LastLine(const std::string& text) {
  std::string last;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) {
      last = line;
    }
  }
  return last;
}

class FolderCheck {
 public:
  explicit FolderCheck(std::string folder) : folder_(std::move(folder)) {}

  // Whether FILE is whole by COMMAND's reading; a line for it when not.
  bool Check(const std::string& file, const Command& command,
             const std::vector<std::string>& args) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
      std::printf("%s/%s is missing\n", folder_.c_str(), file.c_str());
      whole_ = false;
      return false;
    }
    // A FIFO would hold the reader (and the game) until something writes to it; a folder or a
    // device is no data file either.
    if (const char* kind = arena::NotRegularKind(file.c_str())) {
      std::printf("%s/%s is not a regular file but %s\n", folder_.c_str(), file.c_str(), kind);
      whole_ = false;
      return false;
    }
    const Run run = Capture(command, args);
    if (run.status != 0) {
      std::printf("%s/%s is damaged: %s\n", folder_.c_str(), file.c_str(),
                  LastLine(run.error).c_str());
      whole_ = false;
      return false;
    }
    return true;
  }

  // The arena's pack, whole and holding the world by its name.
  void CheckWorld(const std::string& pack, const std::string& world) {
    if (!Check(pack, RunPackCommand, {"list", pack})) {
      return;
    }
    R3xWad* wad = r3xOpenWad(pack.c_str(), 1);
    R3xWadMember* member = r3xOpenWadMember(wad, world.c_str());
    const bool held = member != nullptr;
    r3xCloseWadMember(member);
    r3xCloseWad(wad);
    if (!held) {
      std::printf("%s/%s holds no world %s\n", folder_.c_str(), pack.c_str(), world.c_str());
      whole_ = false;
      return;
    }
    Check(pack, RunWorldCommand, {world, pack});
  }

  // A pack of pictures: its directory, then each picture in it, up to the first damaged one.
  void CheckPictures(const std::string& pack) {
    if (!Check(pack, RunPackCommand, {"list", pack})) {
      return;
    }
    const Run list = Capture(RunPackCommand, {"list", pack});
    std::istringstream lines(list.out);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      const std::string member = line.substr(0, line.find(' '));
      std::string lower = member;
      for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (lower.ends_with(".bmp") && !Check(pack, RunBmpCommand, {member, pack})) {
        return;
      }
    }
  }

  bool Whole() const { return whole_; }

 private:
  std::string folder_;
  bool whole_ = true;
};

}  // namespace

int RunFolderCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The files are read by the names the game opens them by, from the folder.
  std::error_code error;
  std::filesystem::current_path(args[0], error);
  if (error) {
    std::fprintf(stderr, "r3xtool: %s: %s\n", args[0].c_str(), error.message().c_str());
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::current_path(error);
  const std::string& pack = args[1];
  const std::string map = std::filesystem::path(pack).replace_extension(".amp").string();
  FolderCheck check(folder.string());
  check.CheckWorld(pack, args[2]);
  check.Check(map, RunAmpCommand, {map});
  check.Check("Equip.r3x", RunWorldCommand, {"equip.wld", "Equip.r3x"});
  check.CheckPictures("Design.r3x");
  check.CheckPictures("game.r3x");
  for (const char* picture : {"load.bmp", "cursor.bmp"}) {
    check.Check(picture, RunBmpCommand, {picture});
  }
  return check.Whole() ? 0 : 1;
}
