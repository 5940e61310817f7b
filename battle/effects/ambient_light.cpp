#include "battle/effects/ambient_light.h"

#include <vector>

#include "battle/effects/ambient_table.h"
#include "engine/r3x_core.h"

namespace {

constexpr const char* kAmbientLightTag = "GLOBALAMBIENT_LIGHTDEF";
constexpr float kStep = 0.01f;
constexpr float kHighest = 1.0f;
constexpr double kLowest = 0.01;

// The world's ambient light definition, or null. The tag comes from the world file, which may
// give it to an object of another kind: that is no light to set.
R3xLightDef* FindAmbientLight(R3xWorld* world) {
  if (world == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<R3xLightDef*>(
      r3xFindTagOfType(world, kAmbientLightTag, R3X_TYPE_LIGHT_DEF));
}

// Every frame of the definition gets the level: the engine copies one value per frame.
void ShineAt(R3xLightDef* definition, float level) {
  const std::vector<float> levels(definition->frameCount, level);
  r3xSetLightDefIntensities(definition, levels.data());
}

}  // namespace

CAmbientLight::CAmbientLight() : gAmbientLevel(AmbientTable[kInitialTimeOfDayStep]) {}

void CAmbientLight::SetAmbientLight(R3xWorld* world, float level) {
  R3xLightDef* definition = FindAmbientLight(world);
  if (definition == nullptr) {
    return;
  }
  ShineAt(definition, level);
  gAmbientLevel = level;
}

void CAmbientLight::StepAmbientLight(R3xWorld* world, int up) {
  if (up != 0) {
    if (gAmbientLevel >= kHighest) {
      return;
    }
    gAmbientLevel += kStep;
  } else {
    if (static_cast<double>(gAmbientLevel) <= kLowest) {
      return;
    }
    gAmbientLevel -= kStep;
  }
  if (R3xLightDef* definition = FindAmbientLight(world); definition != nullptr) {
    ShineAt(definition, gAmbientLevel);
  }
}
