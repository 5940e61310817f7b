#include "tools/mkdata/depot_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "tools/mkdata/depot_layout.h"
#include "tools/mkdata/depot_pictures.h"

namespace mkdata {

namespace {

using Point = std::array<float, 3>;

// How a face collides: not at all (the outer walls' lines do), as the floor plane, or as an edge
// polygon over the face.
enum class Collision { kNone, kFloorPlane, kEdgeWall };

struct Face {
  std::vector<std::uint32_t> vertices;  // 1-based, into the world's vertex list
  std::array<float, 4> plane;
  DepotMaterial material;
  float ambientScale;
  std::vector<std::array<float, 2>> uv;
  Collision collision;
};

// A face's share of the ambient light, as if the light fell from the sun's side: faces toward -y
// take the most, faces up almost all.
float AmbientScale(const Point& normal) {
  if (normal[2] > 0.5f) {
    return 0.95f;
  }
  return 0.62f + 0.28f * std::max(0.0f, -normal[1]) + 0.1f * std::fabs(normal[0]) -
         0.04f * std::max(0.0f, normal[1]);
}

// World units to one repeat of a material's picture.
float RepeatOf(DepotMaterial material) {
  switch (material) {
    case DepotMaterial::kConcrete:
    case DepotMaterial::kStone:
      return 64.0f;
    case DepotMaterial::kCrate:
      return 16.0f;
    default:
      return 32.0f;
  }
}

class WorldBuilder {
 public:
  // A polygon of corners given in any turn; it is stored clockwise seen from the side its normal
  // points to, as the drawers expect.
  void AddFace(std::vector<Point> corners, const Point& normal, DepotMaterial material,
               Collision collision) {
    const Point a = Sub(corners[1], corners[0]);
    const Point b = Sub(corners[2], corners[1]);
    const Point cross = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                         a[0] * b[1] - a[1] * b[0]};
    if (cross[0] * normal[0] + cross[1] * normal[1] + cross[2] * normal[2] > 0.0f) {
      std::reverse(corners.begin(), corners.end());
    }
    Face face{{}, {}, material, AmbientScale(normal), {}, collision};
    face.plane = {
        normal[0], normal[1], normal[2],
        -(normal[0] * corners[0][0] + normal[1] * corners[0][1] + normal[2] * corners[0][2])};
    const float repeat = RepeatOf(material);
    for (const Point& corner : corners) {
      face.vertices.push_back(Vertex(corner));
      // Across the face along its horizontal direction; down from the walls' top on an upright
      // face, across y on a level or sloped one. Offsets keep the coordinates positive.
      const float across = std::fabs(normal[0]) > 0.5f ? corner[1] : corner[0];
      const float down = std::fabs(normal[2]) > 0.5f ? corner[1] + 2 * kDepotHalfSide
                                                     : kDepotWallHeight - corner[2];
      face.uv.push_back({(across + 2 * kDepotHalfSide) / repeat, down / repeat});
    }
    faces_.push_back(std::move(face));
  }

  std::string Text() const;

 private:
  static Point Sub(const Point& a, const Point& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  }

  std::uint32_t Vertex(const Point& point) {
    const auto [at, added] =
        index_.emplace(point, static_cast<std::uint32_t>(vertices_.size() + 1));
    if (added) {
      vertices_.push_back(point);
    }
    return at->second;
  }

  std::vector<Point> vertices_;
  std::map<Point, std::uint32_t> index_;
  std::vector<Face> faces_;
};

void Append(std::string& text, const char* format, auto... values) {
  char line[1024];
  std::snprintf(line, sizeof line, format, values...);
  text += line;
}

// The tanks' collision bodies by chassis: the small and medium sphere lists, four corner spheres
// and two on the centre line. A tank rests its medium list's corner spheres on the ground; the
// light chassis's sit 0.05 lower, so that its hull, 1.4 under the list, rests above the ground.
struct SphereList {
  const char* tag;
  float x;
  float y;
  float z;  // of the corner spheres
  float radius;
  float bounding;
};

constexpr std::array<SphereList, 10> kSphereLists{{
    {"LSCOL_SPHRLDEF", 2.80f, 1.60f, 0.00f, 0.72f, 4.02f},
    {"LMCOL_SPHRLDEF", 3.50f, 2.00f, -0.05f, 0.90f, 4.90f},
    {"VSCOL_SPHRLDEF", 2.40f, 1.44f, 0.00f, 0.72f, 3.62f},
    {"VMCOL_SPHRLDEF", 3.00f, 1.80f, 0.00f, 0.90f, 4.40f},
    {"DSCOL_SPHRLDEF", 2.00f, 1.28f, 0.00f, 0.72f, 3.22f},
    {"DMCOL_SPHRLDEF", 2.50f, 1.60f, 0.00f, 0.90f, 3.90f},
    {"CSCOL_SPHRLDEF", 1.76f, 1.20f, 0.00f, 0.72f, 2.98f},
    {"CMCOL_SPHRLDEF", 2.20f, 1.50f, 0.00f, 0.90f, 3.60f},
    {"MSCOL_SPHRLDEF", 2.40f, 1.60f, 0.00f, 0.72f, 3.62f},
    {"MMCOL_SPHRLDEF", 3.00f, 2.00f, 0.00f, 0.90f, 4.40f},
}};

// A picture's base name: "concrete" for "concrete.bmp".
std::string BaseName(DepotMaterial material) {
  const std::string name = DepotPictureName(material);
  return name.substr(0, name.find('.'));
}

std::string WorldBuilder::Text() const {
  std::string text =
      "// The depot: made by mkdata from its plan; see tools/mkdata/depot_layout.h.\n"
      "BEGINFILE 1\nQZVWORLD depot\nDEFAULTPALETTEFILE \"palette.bmp\"\n";
  Append(text, "NUMVERTICES %zu\n", vertices_.size());
  for (const Point& v : vertices_) {
    Append(text, "XYZ %.1f %.1f %.1f\n", v[0], v[1], v[2]);
  }
  for (const DepotMaterial material : DepotMaterials()) {
    const std::string name = DepotPictureName(material);
    Append(text,
           "SIMPLESPRITEDEF SIMPLESPRITETAG %s_tex NUMFRAMES 1 FRAME \"%s\" %s_bmp "
           "ENDSIMPLESPRITEDEF\n",
           BaseName(material).c_str(), name.c_str(), BaseName(material).c_str());
  }
  text +=
      "SIMPLESPRITEDEF SIMPLESPRITETAG sky_tex NUMFRAMES 1 FRAME \"sky.bmp\" sky_bmp "
      "ENDSIMPLESPRITEDEF\n"
      // The global ambient light, which the game sets by the time of day, the lightning and the
      // infra-red view, held at full daylight; the walls and the ground take their share of it.
      "LIGHTDEFINITION TAG GLOBALAMBIENT_LIGHTDEF NUMFRAMES 1 LIGHTLEVELS 1.0 "
      "ENDLIGHTDEFINITION\n"
      "LIGHTDEFINITION TAG LIGHTDEF NUMFRAMES 2 LIGHTLEVELS 1.0 0.6 SLEEP 500 "
      "ENDLIGHTDEFINITION\n"
      "NUMREGIONS 2\nREGION 1 REGIONTAG yard AMBIENTLIGHT GLOBALAMBIENT_LIGHTDEF\n";
  Append(text, "  NUMRENDERVERTICES %zu\n  NUMWALLS %zu\n", vertices_.size(), faces_.size());
  std::size_t obstacles = 4;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    const Face& face = faces_[i];
    obstacles += face.collision != Collision::kNone ? 1 : 0;
    Append(text, "  WALL %zu%s NORMALABCD %.4f %.4f %.4f %.4f NUMVERTICES %zu VERTEXLIST", i + 1,
           face.collision == Collision::kFloorPlane ? " FLOOR" : "", face.plane[0], face.plane[1],
           face.plane[2], face.plane[3], face.vertices.size());
    for (const std::uint32_t v : face.vertices) {
      Append(text, " %u", v);
    }
    Append(
        text,
        "\n    RENDERMETHOD TEXTURE1SCALEDAMBIENT RENDERINFO SCALEDAMBIENT %.2f SIMPLESPRITEINST "
        "DEFINITION %s_tex ENDSIMPLESPRITEINST",
        face.ambientScale, BaseName(face.material).c_str());
    for (const auto& uv : face.uv) {
      Append(text, " UV %.4f %.4f", uv[0], uv[1]);
    }
    Append(text, " ENDRENDERINFO\n  ENDWALL %zu\n", i + 1);
  }
  Append(text, "  NUMOBSTACLES %zu NUMCUTTINGOBSTACLES 0\n", obstacles);
  // The walls' lines, each with its normal into the yard: from corner to corner clockwise seen
  // from above.
  const float h = kDepotHalfSide;
  const std::array<Point, 4> corners{{{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}};
  std::size_t number = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto a = index_.at(corners[i]);
    const auto b = index_.at(corners[(i + 1) % corners.size()]);
    ++number;
    Append(text, "  OBSTACLE %zu XY_LINE 0 %u %u NEXTREGION 0 ENDOBSTACLE %zu\n", number, a, b,
           number);
  }
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (faces_[i].collision == Collision::kFloorPlane) {
      ++number;
      Append(text, "  OBSTACLE %zu PLANE 0 %zu NEXTREGION 0 FLOOR ENDOBSTACLE %zu\n", number, i + 1,
             number);
    } else if (faces_[i].collision == Collision::kEdgeWall) {
      ++number;
      Append(text, "  OBSTACLE %zu EDGEWALL 0 %zu NEXTREGION 0 ENDOBSTACLE %zu\n", number, i + 1,
             number);
    }
  }
  Append(text,
         "  VISTREE NUMVISNODE 1 NUMVISLIST 1\n"
         "    VISNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 VISLISTINDEX 1 FRONTTREE 0 BACKTREE 0 "
         "ENDVISNODE 1\n"
         "    VISIBLELIST 1 RANGE 2 1 2 ENDVISIBLELIST 1\n"
         "  ENDVISTREE\n"
         "  SPHERE 0.0 0.0 %.1f %.1f\nENDREGION 1\n",
         kDepotWallHeight / 2, std::sqrt(2.0f) * h + kDepotWallHeight);
  text +=
      "SKYREGION 2 REGIONTAG sky AMBIENTLIGHT GLOBALAMBIENT_LIGHTDEF\n"
      "  NUMREGIONVERTEX 4\n"
      "  XYZ -2000.0 -2000.0 600.0\n  XYZ -2000.0 2000.0 600.0\n"
      "  XYZ 2000.0 2000.0 600.0\n  XYZ 2000.0 -2000.0 600.0\n"
      "  NUMACTIONS 1 ACTION 1 NUMLEVELSOFDETAIL 1\n"
      "    LEVELOFDETAIL 1 RENDERMETHOD TEXTURE1CONSTANT RENDERINFO BRIGHTNESS 1.0 "
      "SIMPLESPRITEINST DEFINITION sky_tex ENDSIMPLESPRITEINST UVORIGIN 0.0 0.0 0.0 UAXIS 1.0 1.0 "
      "0.0 0.0 VAXIS 1.0 0.0 1.0 0.0 ENDRENDERINFO ENDLEVELOFDETAIL 1\n"
      "  ENDACTION 1\n  FOGDISTANCE 3000.0\nENDREGION 2\n"
      "WORLDTREE NUMWORLDNODES 1\n"
      "  WORLDNODE 1 NORMALABCD 0.0 0.0 0.0 0.0 WORLDREGIONTAG 1 FRONTTREE 0 BACKTREE 0 "
      "ENDWORLDNODE 1\n"
      "ENDWORLDTREE\n"
      "DIRECTIONALLIGHT TAG sun NORMAL 0.0 0.6 -0.8 LIGHT GLOBALAMBIENT_LIGHTDEF STATIC "
      "NUMREGIONS 1 REGIONS 1 "
      "ENDDIRECTIONALLIGHT\n";
  for (const SphereList& list : kSphereLists) {
    Append(text, "SPHERELISTDEFINITION TAG %s BOUNDINGRADIUS %.2f SCALEFACTOR 1.0 NUMSPHERES 6\n",
           list.tag, list.bounding);
    for (const float sx : {list.x, -list.x}) {
      for (const float sy : {list.y, -list.y}) {
        Append(text, "  SPHERE %.2f %.2f %.2f %.2f\n", sx, sy, list.z, list.radius);
      }
    }
    Append(text, "  SPHERE 0.00 0.00 0.80 %.2f\n  SPHERE 0.00 0.00 1.60 %.2f\n", list.radius,
           list.radius);
    text += "ENDSPHERELISTDEFINITION\n";
  }
  text +=
      "ACTORDEF ACTORTAG TANK_COLLISION_ACTORDEF NUMACTIONS 1\n"
      "  ACTION 1 NUMLEVELSOFDETAIL 1 LEVELOFDETAIL 1 NULLSPRITE DISTANCE 3000.0 "
      "ENDLEVELOFDETAIL 1 ENDACTION 1\n"
      "ENDACTORDEF\n"
      "ENDWORLD depot\n";
  return text;
}

// The ground's material under a floor tile: concrete in the yard round the platform, elsewhere
// grass, moss, dirt and the worn ground between them in broad patches.
DepotMaterial GroundAt(float x, float y) {
  constexpr float kYard = 112.0f;
  if (std::fabs(x) < kYard && std::fabs(y) < kYard) {
    return DepotMaterial::kConcrete;
  }
  const double wave =
      std::sin(x * 0.019 + 1.3) + std::cos(y * 0.023 - 0.4) + 0.6 * std::sin((x + y) * 0.041);
  if (wave > 1.1) {
    return DepotMaterial::kDirt;
  }
  if (wave > 0.55) {
    return DepotMaterial::kMixed;
  }
  return wave > -0.6 ? DepotMaterial::kGrass : DepotMaterial::kMoss;
}

bool Covered(float x0, float y0, float x1, float y1) {
  for (const DepotBlock& block : kDepotBlocks) {
    if (block.x0 <= x0 && block.y0 <= y0 && block.x1 >= x1 && block.y1 >= y1) {
      return true;
    }
  }
  for (const DepotRamp& ramp : kDepotRamps) {
    if (ramp.x0 <= x0 && ramp.y0 <= y0 && ramp.x1 >= x1 && ramp.y1 >= y1) {
      return true;
    }
  }
  return false;
}

void AddFloor(WorldBuilder& world) {
  constexpr float kTile = 32.0f;
  bool first = true;
  for (float y = -kDepotHalfSide; y < kDepotHalfSide; y += kTile) {
    for (float x = -kDepotHalfSide; x < kDepotHalfSide; x += kTile) {
      // The first tile is the region's floor, whose plane is the floor obstacle.
      if (!first && Covered(x, y, x + kTile, y + kTile)) {
        continue;
      }
      world.AddFace({{x, y, 0}, {x, y + kTile, 0}, {x + kTile, y + kTile, 0}, {x + kTile, y, 0}},
                    {0, 0, 1}, GroundAt(x + kTile / 2, y + kTile / 2),
                    first ? Collision::kFloorPlane : Collision::kNone);
      first = false;
    }
  }
}

void AddWalls(WorldBuilder& world) {
  const float h = kDepotHalfSide;
  const float t = kDepotWallHeight;
  // Each wall in pieces of 96 units, so that no face is long and thin.
  constexpr float kPiece = 96.0f;
  for (float a = -h; a < h; a += kPiece) {
    const float b = a + kPiece;
    world.AddFace({{a, h, 0}, {b, h, 0}, {b, h, t}, {a, h, t}}, {0, -1, 0}, DepotMaterial::kStone,
                  Collision::kNone);
    world.AddFace({{a, -h, 0}, {b, -h, 0}, {b, -h, t}, {a, -h, t}}, {0, 1, 0},
                  DepotMaterial::kStone, Collision::kNone);
    world.AddFace({{h, a, 0}, {h, b, 0}, {h, b, t}, {h, a, t}}, {-1, 0, 0}, DepotMaterial::kStone,
                  Collision::kNone);
    world.AddFace({{-h, a, 0}, {-h, b, 0}, {-h, b, t}, {-h, a, t}}, {1, 0, 0},
                  DepotMaterial::kStone, Collision::kNone);
  }
}

// The spans of a block's side at fixed x (alongY) or fixed y where no ramp leans on it.
std::vector<std::array<float, 2>> OpenSpans(float fixed, bool alongY, float from, float to) {
  std::vector<std::array<float, 2>> spans{{from, to}};
  for (const DepotRamp& ramp : kDepotRamps) {
    const bool touches = alongY ? ramp.alongX && (ramp.x0 == fixed || ramp.x1 == fixed)
                                : !ramp.alongX && (ramp.y0 == fixed || ramp.y1 == fixed);
    if (!touches) {
      continue;
    }
    const float low = alongY ? ramp.y0 : ramp.x0;
    const float high = alongY ? ramp.y1 : ramp.x1;
    std::vector<std::array<float, 2>> rest;
    for (const auto& span : spans) {
      if (high <= span[0] || low >= span[1]) {
        rest.push_back(span);
        continue;
      }
      if (span[0] < low) {
        rest.push_back({span[0], low});
      }
      if (high < span[1]) {
        rest.push_back({high, span[1]});
      }
    }
    spans = rest;
  }
  return spans;
}

void AddBlock(WorldBuilder& world, const DepotBlock& b) {
  const float t = b.top;
  world.AddFace({{b.x0, b.y0, t}, {b.x0, b.y1, t}, {b.x1, b.y1, t}, {b.x1, b.y0, t}}, {0, 0, 1},
                b.cover, Collision::kEdgeWall);
  for (const auto& [from, to] : OpenSpans(b.y0, false, b.x0, b.x1)) {
    world.AddFace({{from, b.y0, 0}, {to, b.y0, 0}, {to, b.y0, t}, {from, b.y0, t}}, {0, -1, 0},
                  b.side, Collision::kEdgeWall);
  }
  for (const auto& [from, to] : OpenSpans(b.y1, false, b.x0, b.x1)) {
    world.AddFace({{from, b.y1, 0}, {to, b.y1, 0}, {to, b.y1, t}, {from, b.y1, t}}, {0, 1, 0},
                  b.side, Collision::kEdgeWall);
  }
  for (const auto& [from, to] : OpenSpans(b.x0, true, b.y0, b.y1)) {
    world.AddFace({{b.x0, from, 0}, {b.x0, to, 0}, {b.x0, to, t}, {b.x0, from, t}}, {-1, 0, 0},
                  b.side, Collision::kEdgeWall);
  }
  for (const auto& [from, to] : OpenSpans(b.x1, true, b.y0, b.y1)) {
    world.AddFace({{b.x1, from, 0}, {b.x1, to, 0}, {b.x1, to, t}, {b.x1, from, t}}, {1, 0, 0},
                  b.side, Collision::kEdgeWall);
  }
}

// A ramp's sloped top and its two triangular sides.
void AddRamp(WorldBuilder& world, const DepotRamp& r) {
  const auto height = [&](float x, float y) { return DepotGroundHeight(x, y); };
  const Point c00{r.x0, r.y0, height(r.x0, r.y0)};
  const Point c01{r.x0, r.y1, height(r.x0, r.y1)};
  const Point c11{r.x1, r.y1, height(r.x1, r.y1)};
  const Point c10{r.x1, r.y0, height(r.x1, r.y0)};
  const float scale = 1.0f / std::sqrt(1.0f + r.rise * r.rise);
  const Point up = r.alongX ? Point{-r.rise * scale, 0, scale} : Point{0, -r.rise * scale, scale};
  world.AddFace({c00, c01, c11, c10}, up, DepotMaterial::kConcrete, Collision::kEdgeWall);
  const auto side = [&](const Point& low, const Point& high, const Point& normal) {
    const Point& top = low[2] > high[2] ? low : high;
    world.AddFace({{low[0], low[1], 0}, {high[0], high[1], 0}, top}, normal,
                  DepotMaterial::kConcrete, Collision::kEdgeWall);
  };
  if (r.alongX) {
    side(c00, c10, {0, -1, 0});
    side(c01, c11, {0, 1, 0});
  } else {
    side(c00, c01, {-1, 0, 0});
    side(c10, c11, {1, 0, 0});
  }
}

}  // namespace

std::string MakeDepotWorld() {
  WorldBuilder world;
  AddFloor(world);
  AddWalls(world);
  for (const DepotBlock& block : kDepotBlocks) {
    AddBlock(world, block);
  }
  for (const DepotRamp& ramp : kDepotRamps) {
    AddRamp(world, ramp);
  }
  return world.Text();
}

}  // namespace mkdata
