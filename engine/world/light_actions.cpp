/*
 * Turns parsed light statements of a world file into engine lights: a light definition with
 * per-frame levels and optional colours, a light made from a named definition, and ambient,
 * directional and point lights attached to regions. Each action reports a failure with parError
 * and returns PAR_STOP, and a failed step leaves the later steps undone. Each action frees the
 * tag, level, colour and region values it was given on every path, but not the light record, which
 * parMakeLight makes with no free function and so points at something the world owns. Region
 * numbers in the clauses are 1-based and pass through parIndexOfNumber before use.
 */
#include "engine/world/light_actions.h"

#include "engine/core/directional_light.h"
#include "engine/core/light.h"
#include "engine/core/math_sqrt.h"
#include "engine/core/object.h"
#include "engine/core/point_light.h"
#include "engine/core/region.h"
#include "engine/core/tag_dictionary.h"
#include "engine/world/file_number.h"
#include "engine/world/parse_context.h"
#include "engine/world/parse_list.h"
#include "engine/world/parse_result.h"

namespace {

// Item i of the region list is read as one int32, the region number as written in the file;
// callers keep i below parValueCount(regions).
std::int32_t regionNumber(const R3xParserValue* regions, std::uint32_t i) {
  return *static_cast<const std::int32_t*>(parListAt(parValueList(regions), i));
}

// Names a light object and enters it in the dictionary.
std::int32_t tagLight(R3xParseContext* context, R3xObjectHeader* object, const char* tag,
                      bool anyObject, const char* setFailed, const char* addFailed) {
  // Only point lights pass anyObject as true and go through r3xSetObjectTag; ambient and
  // directional lights use r3xSetTag.
  const std::int32_t set = anyObject ? r3xSetObjectTag(context->world, object, tag)
                                     : r3xSetTag(context->world, object, tag);
  if (set < 0) {
    parError(context, "%s", setFailed);
    return PAR_STOP;
  }
  // The dictionary entry is made only after the tag was set, since it is the object's new tag that
  // is entered.
  if (r3xAddTag(context->world, object) < 0) {
    parError(context, "%s", addFailed);
    return PAR_STOP;
  }
  return 0;
}

}  // namespace

std::int32_t parDefineLight(R3xParseContext* context, R3xParserValue* tag, R3xParserValue* levels,
                            R3xParserValue* currentFrame, R3xParserValue* sleep,
                            R3xParserValue* skipFrames, R3xParserValue* colours) {
  const std::uint32_t frameCount = parValueCount(levels);
  // CURRENTFRAME is 1-based, so CURRENTFRAME 3 gives frame index 2; an absent clause gives 0.
  const std::uint32_t current = parIndexOrZero(currentFrame);
  // The levels list is passed as a contiguous float array, one level per frame, so frameCount is
  // also its length.
  R3xLightDef* definition = r3xCreateLightDef(
      context->world, tag->text, frameCount, static_cast<const float*>(parValueList(levels)->data),
      current, static_cast<std::uint32_t>(sleep->number), skipFrames->number);
  std::int32_t result = 0;
  const std::uint32_t colourCount = parValueCount(colours);
  // The checks run in order: colours are set only on a created definition whose COLOR count is 0
  // or equals the frame count, so 4 levels with 3 colours fail and 4 levels with 0 or 4 colours
  // pass.
  if (definition == nullptr) {
    parError(context, "could not create light definition");
    result = PAR_STOP;
  } else if (colourCount != 0 && colourCount != frameCount) {
    parError(context, "number of COLOR settings must equal NUMFRAMES (or zero)");
    result = PAR_STOP;
  } else if (colourCount != 0 &&
             r3xSetColoredLightIntensities(
                 definition, static_cast<const float*>(parValueList(colours)->data)) != 0) {
    parError(context, "could not set colored light intensities");
    result = PAR_STOP;
  }
  // Freed on every path, including after a failure, so the caller must not free these values
  // again.
  parFreeParserValue(tag);
  parFreeParserValue(levels);
  parFreeParserValue(colours);
  return result;
}

std::int32_t parAppendColor(R3xParseContext* context, R3xParserValue* list, float red, float green,
                            float blue) {
  // Only negative components are refused; a component of exactly 0 is accepted.
  if (red < 0.0f || green < 0.0f || blue < 0.0f) {
    parError(context, "color values must be positive");
    return PAR_STOP;
  }
  const float colour[3] = {red, green, blue};
  // Each colour is one 12-byte item of three floats, so parDefineLight can read the list data as 3
  // floats per frame.
  return parAppendItem(context, list, sizeof colour, colour, nullptr);
}

std::int32_t parMakeLight(R3xParseContext* context, R3xParserValue* name, R3xParserValue* out) {
  R3xObjectHeader* found = r3xFindTagOfType(context->world, name->text, R3X_TYPE_LIGHT_DEF);
  if (found == nullptr) {
    parError(context, "no definition for light: %s", name->text);
    parFreeParserValue(name);
    return PAR_STOP;
  }
  // The name is freed on both paths before the light is made, since only the looked-up definition
  // is needed from here on.
  parFreeParserValue(name);
  R3xLight* light = r3xCreateLight(context->world, reinterpret_cast<R3xLightDef*>(found));
  if (light == nullptr) {
    parError(context, "could not create light");
    return PAR_STOP;
  }
  *out = parRecordValue(light, nullptr);
  return 0;
}

std::int32_t parAmbientLight(R3xParseContext* context, R3xParserValue* tag, R3xParserValue* light,
                             R3xParserValue* regions) {
  auto* object = static_cast<R3xLight*>(light->record);
  std::int32_t result = 0;
  // A missing tag clause leaves text null and the light untagged.
  if (tag->text != nullptr) {
    result = tagLight(context, &object->header, tag->text, false, "could not set ambient light tag",
                      "could not add ambient light to dictionary");
  }
  // The loop stops at the first failing region; regions set before it keep the ambient light.
  for (std::uint32_t i = 0; result == 0 && i < parValueCount(regions); ++i) {
    // A region number of 0 gives index -1 and INT_MIN gives INT_MAX; for any number the world
    // returns no region for, this reports an error.
    R3xRegion* region = r3xGetRegion(context->world, parIndexOfNumber(regionNumber(regions, i)));
    if (region == nullptr || r3xSetRegionAmbient(region, object) != 0) {
      parError(context, "could not set ambient light for region");
      result = PAR_STOP;
    }
  }
  parFreeParserValue(tag);
  parFreeParserValue(regions);
  return result;
}

std::int32_t parDirectionalLight(R3xParseContext* context, R3xParserValue* tag,
                                 R3xParserValue* normal, R3xParserValue* light,
                                 std::int32_t staticFlag, R3xParserValue* regions) {
  const float* v = normal->vector;
  // Normalises the direction: a normal of (3, 0, 4) has length 5, scale 0.2 and direction (0.6, 0,
  // 0.8).
  const float scale = r3xInvSqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  const float direction[3] = {v[0] * scale, v[1] * scale, v[2] * scale};
  R3xDirectionalLight* directional =
      r3xCreateDirectionalLight(context->world, static_cast<R3xLight*>(light->record), direction);
  std::int32_t result = 0;
  if (directional == nullptr) {
    parError(context, "could not create directional light");
    result = PAR_STOP;
  } else if (tag->text != nullptr) {
    result = tagLight(context, &directional->header, tag->text, false,
                      "could not set directional light tag",
                      "could not add directional light to dictionary");
  }
  // The static flag is set only after creation and tagging succeeded, so a null light is never
  // passed on.
  if (result == 0 && staticFlag != 0 && r3xSetDirectionalLightStatic(directional) != 0) {
    parError(context, "could not set directional light static flag");
    result = PAR_STOP;
  }
  for (std::uint32_t i = 0; result == 0 && i < parValueCount(regions); ++i) {
    if (r3xAddDirectionalLightToRegion(context->world, directional,
                                       parIndexOfNumber(regionNumber(regions, i))) != 0) {
      parError(context, "could not add directional light to region");
      result = PAR_STOP;
    }
  }
  parFreeParserValue(tag);
  parFreeParserValue(regions);
  return result;
}

std::int32_t parPointLight(R3xParseContext* context, R3xPointLightClauses* clauses) {
  // A region list that was given carries a record; without one the last creation argument is 1
  // instead of 0.
  const bool regionsGiven = clauses->regions->record != nullptr;
  R3xPointLight* point =
      r3xCreatePointLight(context->world, static_cast<R3xLight*>(clauses->light->record),
                          clauses->position->vector, clauses->radius->real, regionsGiven ? 0 : 1);
  std::int32_t result = 0;
  if (point == nullptr) {
    parError(context, "could not create point light");
    result = PAR_STOP;
  }
  // Each later step tests result first, so a light that failed to be made is never used.
  if (result == 0 && clauses->staticFlag != 0 && r3xSetLightStatic(point) != 0) {
    parError(context, "could not set point light static flag");
    result = PAR_STOP;
  }
  if (result == 0 && clauses->staticInfluence != 0 && r3xSetLightStaticInfluence(point) != 0) {
    parError(context, "could not set point light static influence flag");
    result = PAR_STOP;
  }
  for (std::uint32_t i = 0; result == 0 && i < parValueCount(clauses->regions); ++i) {
    if (r3xAddPointLightToRegion(context->world, point,
                                 parIndexOfNumber(regionNumber(clauses->regions, i))) != 0) {
      parError(context, "could not add point light to region");
      result = PAR_STOP;
    }
  }
  // Unlike the ambient and directional actions, the point light is tagged last, after its regions
  // were added.
  if (result == 0 && clauses->tag->text != nullptr) {
    result = tagLight(context, &point->header, clauses->tag->text, true,
                      "could not set point light tag", "could not add point light to dictionary");
  }
  parFreeParserValue(clauses->tag);
  parFreeParserValue(clauses->regions);
  return result;
}
