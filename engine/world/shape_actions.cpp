/*
 * Turns parsed sphere-list and polyhedron statements into world definitions, and instance
 * statements into parser values that hold the created objects. Face lines are collected one at a
 * time as FaceItem entries of a parser list, with their vertex numbers turned into 0-based
 * indexes. A polyhedron statement then builds one edge polygon per face and passes them all to
 * r3xDefinePolyhedron. The definition actions free the values they are given whether they succeed
 * or fail. Instances are looked up by tag and type in the world, then tagged and scaled only when
 * those clauses are present.
 */
#include "engine/world/shape_actions.h"

#include <cstddef>

#include "engine/core/math_plane.h"
#include "engine/core/memory.h"
#include "engine/core/object.h"
#include "engine/core/polyhedron.h"
#include "engine/core/sphere_list.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/volume.h"
#include "engine/world/file_number.h"
#include "engine/world/obstacle_actions.h"
#include "engine/world/parse_context.h"
#include "engine/world/parse_list.h"
#include "engine/world/parse_result.h"

namespace {

// One face line as written: its plane, all zero when no plane is given, and its vertex indexes.
// FaceItem is the element type of the faces list that parDefinePolyhedron reads.
struct FaceItem {
  float plane[4];
  // 0-based indexes into the polyhedron's vertices.
  R3xParseList indexes;
};

// Frees only the index array. The FaceItem itself is storage inside the list.
void freeFace(void* item) { parListFree(&static_cast<FaceItem*>(item)->indexes); }

void freeSphereVolume(void* volume) { r3xFreeVolumeRecord(static_cast<R3xVolume*>(volume)); }

// A scale that is absent, or that is written as 0, leaves the instance's scale as it is.
bool isSet(const R3xParserValue* scale) { return parHasValue(scale) && scale->real != 0.0f; }

}  // namespace

// Each sphere arrives as four floats (x, y, z, radius). They are split into a centre array and a
// radius array. For example, sphere 2 reads given[8..11]: centres[6..8] get x, y and z, and
// radii[2] gets the radius.
std::int32_t parDefineSphereList(R3xParseContext* context, R3xParserValue* tag, float radius,
                                 float scale, R3xParserValue* spheres) {
  const std::uint32_t count = parValueCount(spheres);
  const auto* given = static_cast<const float*>(parValueList(spheres)->data);
  auto* centres = static_cast<float*>(r3xMalloc(std::size_t{count} * 3 * sizeof(float)));
  auto* radii = static_cast<float*>(r3xMalloc(std::size_t{count} * sizeof(float)));
  std::int32_t result = 0;
  if (centres == nullptr || radii == nullptr) {
    parError(context, "out of memory");
    result = PAR_STOP;
  } else {
    for (std::uint32_t i = 0; i < count; ++i) {
      for (int k = 0; k < 3; ++k) {
        centres[3 * i + k] = given[4 * i + k];
      }
      radii[i] = given[4 * i + 3];
    }
    if (r3xCreateSphereListDef(context->world, tag->text, radius, count, centres, radii, scale) ==
        nullptr) {
      parError(context, "cannot define sphere list: %s", tag->text);
      result = PAR_STOP;
    }
  }
  // Both temporary arrays are freed on every path.
  r3xFree(centres);
  r3xFree(radii);
  parFreeParserValue(tag);
  parFreeParserValue(spheres);
  return result;
}

std::int32_t parAppendFace(R3xParseContext* context, R3xParserValue* faces, R3xParserValue* plane,
                           R3xParserValue* vertexNumbers) {
  // Zero-initialising the item makes a face without a plane carry {0,0,0,0}.
  FaceItem face{};
  if (parHasValue(plane)) {
    for (int i = 0; i < 4; ++i) {
      face.plane[i] = plane->vector[i];
    }
  }
  face.indexes.elementSize = sizeof(std::int32_t);
  // Detaching moves the number array into the face, so the parFreeParserValue call below frees
  // only the husk of the value.
  if (R3xParseList* numbers = parValueList(vertexNumbers); numbers != nullptr) {
    face.indexes.count = numbers->count;
    face.indexes.capacity = numbers->count;
    face.indexes.data = parListDetach(numbers);
    for (std::uint32_t i = 0; i < face.indexes.count; ++i) {
      // Vertex numbers count from 1; 0 becomes -1, which the edge builder refuses.
      auto* number = static_cast<std::int32_t*>(parListAt(&face.indexes, i));
      *number = parIndexOfNumber(*number);
    }
  }
  parFreeParserValue(vertexNumbers);
  // On success the list owns the face and frees it with freeFace. On failure the detached indexes
  // are freed here instead.
  if (parAppendItem(context, faces, sizeof face, &face, freeFace) != 0) {
    freeFace(&face);
    return PAR_STOP;
  }
  return 0;
}

std::int32_t parDefinePolyhedron(R3xParseContext* context, R3xParserValue* tag, float radius,
                                 float scale, R3xParserValue* vertices, R3xParserValue* faces) {
  const std::uint32_t vertexCount = parValueCount(vertices);
  // Without vertices the value may have no list, so it is not dereferenced.
  const auto* vertexData =
      vertexCount == 0 ? nullptr : static_cast<const float*>(parValueList(vertices)->data);
  const std::uint32_t faceCount = parValueCount(faces);
  // The extra byte keeps the allocation size above zero when there are no faces.
  auto* polygons =
      static_cast<R3xEdgePolygon*>(r3xMalloc(std::size_t{faceCount} * sizeof(R3xEdgePolygon) + 1));
  std::int32_t result = 0;
  std::uint32_t built = 0;
  if (polygons == nullptr) {
    parError(context, "out of memory");
    result = PAR_STOP;
  }
  // Polygons are built in face order, and the loop stops at the first one that CreateEdgePolygon
  // rejects.
  for (; result == 0 && built < faceCount; ++built) {
    const auto* face = static_cast<const FaceItem*>(parListAt(parValueList(faces), built));
    result = CreateEdgePolygon(context, &polygons[built], &face->indexes, vertexData, vertexCount,
                               face->plane);
  }
  // The polyhedron is defined only once every face has become an edge polygon.
  if (result == 0 && r3xDefinePolyhedron(context->world, tag->text, radius, faceCount, polygons,
                                         vertexCount, vertexData, scale) == nullptr) {
    parError(context, "cannot define polyhedron: %s", tag->text);
    result = PAR_STOP;
  }
  // The definition keeps copies: the edges built here are freed either way.
  for (std::uint32_t i = 0; polygons != nullptr && i < faceCount; ++i) {
    r3xFree(polygons[i].edges);
  }
  r3xFree(polygons);
  parFreeParserValue(tag);
  parFreeParserValue(vertices);
  parFreeParserValue(faces);
  return result;
}

R3xVolume* parNoCollisionVolume() { return r3xNoCollisionVolume(); }

// The volume is handed to the parser value together with freeSphereVolume, so it is freed if the
// value is discarded.
std::int32_t parSphereVolume(R3xParseContext* context, float radius, R3xParserValue* out) {
  R3xSphereVolume* volume = r3xCreateSphereVolume(radius);
  if (volume == nullptr) {
    parError(context, "could not allocate collision volume");
    return PAR_STOP;
  }
  *out = parRecordValue(volume, freeSphereVolume);
  return 0;
}

std::int32_t parInstanceSphereList(R3xParseContext* context, R3xParserValue* name,
                                   R3xParserValue* tag, R3xParserValue* scale,
                                   R3xParserValue* out) {
  // Only a definition registered under this tag with the sphere-list type is found. A tag that
  // names some other kind of object fails the same way as a missing one.
  R3xObjectHeader* found = r3xFindTagOfType(context->world, name->text, R3X_TYPE_SPHERE_LIST_DEF);
  std::int32_t result = 0;
  R3xSphereList* instance = nullptr;
  if (found == nullptr) {
    parError(context, "no definition for sphere list: %s", name->text);
    result = PAR_STOP;
  } else if ((instance = r3xCreateSphereList(
                  context->world, reinterpret_cast<R3xSphereListDef*>(found))) == nullptr) {
    parError(context, "could not create sphere list");
    result = PAR_STOP;
  } else if (tag->text != nullptr && r3xSetSphereListTag(context->world, instance, tag->text) < 0) {
    parError(context, "cannot set sphere list tag");
    result = PAR_STOP;
  } else if (isSet(scale) && r3xSetSphereListScale(instance, scale->real) < 0) {
    parError(context, "cannot set sphere list scale factor");
    result = PAR_STOP;
  }
  // A registered instance belongs to the world even when the statement fails.
  *out = parRecordValue(instance, nullptr);
  parFreeParserValue(name);
  parFreeParserValue(tag);
  return result;
}

std::int32_t parInstancePolyhedron(R3xParseContext* context, R3xParserValue* name,
                                   R3xParserValue* tag, R3xParserValue* scale,
                                   R3xParserValue* out) {
  // Same sequence as for sphere lists: find the definition, create the instance, then set the
  // optional tag and scale.
  R3xObjectHeader* found = r3xFindTagOfType(context->world, name->text, R3X_TYPE_POLYHEDRON_DEF);
  std::int32_t result = 0;
  R3xPolyhedron* instance = nullptr;
  if (found == nullptr) {
    parError(context, "no definition for polyhedron: %s", name->text);
    result = PAR_STOP;
  } else if ((instance = r3xCreatePolyhedron(
                  context->world, reinterpret_cast<R3xPolyhedronDef*>(found))) == nullptr) {
    parError(context, "could not create polyhedron");
    result = PAR_STOP;
  } else if (tag->text != nullptr && r3xSetPolyhedronTag(context->world, instance, tag->text) < 0) {
    parError(context, "cannot set polyhedron tag");
    result = PAR_STOP;
  } else if (isSet(scale) && r3xSetPolyhedronScale(instance, scale->real) < 0) {
    parError(context, "cannot set polyhedron scale factor");
    result = PAR_STOP;
  }
  *out = parRecordValue(instance, nullptr);
  parFreeParserValue(name);
  parFreeParserValue(tag);
  return result;
}
