// The precompiled writer loads the text world through the engine itself, so a precompiled file
// holds exactly the world the game's parser would build, and then hands the loaded world to the
// encoder. The engine is started for the one load and shut down again.
#include "tools/mkdata/world_precompiled_writer.h"

#include <stdexcept>

#include "engine/r3x.h"
#include "tools/mkdata/precompiled_encoder.h"

namespace mkdata {
namespace {

struct World {
  World() {
    r3xInit();
    world = r3xCreateWorld(nullptr, 0, nullptr);
  }
  ~World() {
    r3xDestroyWorld(world);
    r3xCloseWad(pack);
    r3xShutdown();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  R3xWorld* world;
  R3xWad* pack = nullptr;
};

}  // namespace

PrecompiledWorld EncodePrecompiledWorld(const std::string& name, const std::string& packPath,
                                        bool separateVisibility) {
  World loaded;
  if (!packPath.empty()) {
    loaded.pack = r3xOpenWad(packPath.c_str(), 64);
    if (loaded.pack == nullptr) {
      throw std::runtime_error("cannot open pack " + packPath);
    }
  }
  if (loaded.world == nullptr) {
    throw std::runtime_error("cannot load world file " + name + ": out of memory");
  }
  if (r3xLoadWorldFile(name.c_str(), loaded.world, loaded.pack, nullptr, nullptr, nullptr) != 0) {
    const R3xLoadError* error = r3xGetLoadError(loaded.world);
    std::string where = error != nullptr ? error->file : name;
    if (error != nullptr && error->line != 0) {
      where += ":" + std::to_string(error->line);
    }
    throw std::runtime_error(where + ": " + (error != nullptr ? error->text : "cannot load"));
  }
  return PrecompiledEncoder(loaded.world, separateVisibility).Encode();
}

std::string VisibilityMemberName(const std::string& worldName) {
  char name[R3X_VIS_NAME_SIZE];
  if (!r3xVisMemberName(worldName.c_str(), name)) {
    throw std::runtime_error("the world file name \"" + worldName +
                             "\" has no '.' among its first ten characters, so the reader "
                             "would find no \".VIS\" member for it");
  }
  return name;
}

}  // namespace mkdata
