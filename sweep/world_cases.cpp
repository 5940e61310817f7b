#include "sweep/world_cases.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "battle/screens/design_layout.h"
#include "engine/r3x.h"
#include "sweep/edge_values.h"
#include "tests/support/test_files.h"
#include "tools/mkdata/world_binary_writer.h"

namespace world_sweep {
namespace {

// Who looks a tag up. The game looks its tags up in the loaded world: the world's own uses of
// the tag are renamed with its definition, so that the world loads and the game alone meets the
// other object. The engine looks a tag up as it reads the world: only the definition is renamed,
// and the other object comes just before it, so that the world's uses meet that object.
enum class Looker { kGame, kEngine };

struct LookedUpTag {
  const char* tag;
  std::int32_t type;
  Looker looker;
  // The text that defines the tag in the arena world, or null when nothing does.
  const char* definition;
  // Whether the tag is given to an object of every other type; else only to a point light and to
  // an object of its own type but another shape.
  bool everyHolder = true;
};

constexpr LookedUpTag kTags[] = {
    {"LSCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG LSCOL_SPHRLDEF "},
    {"LMCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG LMCOL_SPHRLDEF "},
    {"VSCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG VSCOL_SPHRLDEF "},
    {"VMCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG VMCOL_SPHRLDEF "},
    {"DSCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG DSCOL_SPHRLDEF "},
    {"DMCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG DMCOL_SPHRLDEF "},
    {"CSCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG CSCOL_SPHRLDEF "},
    {"CMCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG CMCOL_SPHRLDEF "},
    {"MSCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG MSCOL_SPHRLDEF "},
    {"MMCOL_SPHRLDEF", R3X_TYPE_SPHERE_LIST_DEF, Looker::kGame, "TAG MMCOL_SPHRLDEF "},
    {"TANK_COLLISION_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame,
     "ACTORTAG TANK_COLLISION_ACTORDEF "},
    {"GLOBALAMBIENT_LIGHTDEF", R3X_TYPE_LIGHT_DEF, Looker::kGame, "TAG GLOBALAMBIENT_LIGHTDEF "},
    {"LIGHTDEF", R3X_TYPE_LIGHT_DEF, Looker::kGame, "TAG LIGHTDEF "},
    // The equipment world's, which the game looks up in the same world.
    {"TANK_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr},
    {"EXPLODE_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr},
    // Pictures the game loads into the world under their names: the sky's, the cockpit's.
    {"cloud.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr},
    {"Cockpit.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr},
    {"Crosshrs.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr},
    {"Radar.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr},
    {"floor_tex", R3X_TYPE_SIMPLE_SPRITE_DEF, Looker::kEngine, "SIMPLESPRITETAG floor_tex "},
    {"floor_bmp", R3X_TYPE_BITMAP, Looker::kEngine, nullptr},
    {"card_2d", R3X_TYPE_2D_SPRITE_DEF, Looker::kEngine, "2DSPRITETAG card_2d "},
    {"box_spr", R3X_TYPE_3D_SPRITE_DEF, Looker::kEngine, "3DSPRITETAG box_spr "},
    {"BOX_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kEngine, "ACTORTAG BOX_ACTORDEF "},
    {"GLOBALAMBIENT_LIGHTDEF", R3X_TYPE_LIGHT_DEF, Looker::kEngine, "TAG GLOBALAMBIENT_LIGHTDEF "},
    {"LIGHTDEF", R3X_TYPE_LIGHT_DEF, Looker::kEngine, "TAG LIGHTDEF "},
    // The models of the objects the server makes, each looked up as its object is made (the
    // equipment world's).
    {"BULLETS_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"SMOKE_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"RECON_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"RECONGUN_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"FLAG_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"FLARE_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"DIPARBAG_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"MINE_PRX_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"MINE_DEC_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"MISSILE_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"DRONE_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"TURRET_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"BARRELL_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"EXFLARE_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"TARGET_POINTER_DEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"FSHIELD_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"RSHIELD_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"BSHIELD_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    {"TSHIELD_ACTORDEF", R3X_TYPE_ACTOR_DEF, Looker::kGame, nullptr, false},
    // The rest of the sky's and the cockpit's pictures.
    {"sky.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"ground.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"sun.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"moon.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"lf_ring.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"lf_disk.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"MapGrid.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Compass.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Comp_Ptr.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"GreenBar.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Feed.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Throttle.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"FullThrt.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Pitch.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"FShields.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"RShields.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Armor.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Turrets.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"f_t_shld.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"r_t_shld.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"sm_tank.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"messbox.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"R_Lites.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"rocketh.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"powerbox.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"feedbox.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Radarl.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Crosshrsl.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"MapGridl.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
    {"Compassl.bmp", R3X_TYPE_BITMAP, Looker::kGame, nullptr, false},
};

// An object of one type under the tag "@T@"; the region is one of the arena's, retagged, and the
// 3D sprite definition a copy of the arena's box (`text` null).
struct Holder {
  const char* name;
  std::int32_t type;
  const char* text;
};

constexpr const char* kRegionTag = "REGIONTAG cell_4";
constexpr const char* kBoxTag = "box_spr";
constexpr const char* kBoxBegin = "3DSPRITEDEF 3DSPRITETAG box_spr";
constexpr const char* kBoxEnd = "END3DSPRITEDEF";

constexpr Holder kHolders[] = {
    {"placed_actor", R3X_TYPE_ACTOR,
     "ACTORINST 9 DEFINITION CARD_ACTORDEF TAG @T@ LOCATION 4 320.0 320.0 10.0 0 0 0 "
     "BOUNDINGRADIUS 0.5 SCALEFACTOR 1.0 ENDACTORINST 9\n"},
    {"region", R3X_TYPE_REGION, "REGIONTAG @T@"},
    {"light_definition", R3X_TYPE_LIGHT_DEF,
     "LIGHTDEFINITION TAG @T@ NUMFRAMES 1 LIGHTLEVELS 0.5 ENDLIGHTDEFINITION\n"},
    {"actor_definition", R3X_TYPE_ACTOR_DEF,
     "ACTORDEF ACTORTAG @T@ NUMACTIONS 1 ACTION 1 NUMLEVELSOFDETAIL 1 LEVELOFDETAIL 1 NULLSPRITE "
     "DISTANCE 3000.0 ENDLEVELOFDETAIL 1 ENDACTION 1 ENDACTORDEF\n"},
    {"point_light", R3X_TYPE_POINT_LIGHT,
     "POINTLIGHT TAG @T@ XYZ 300.0 300.0 40.0 LIGHT LIGHTDEF RADIUSOFINFLUENCE 60.0 "
     "ENDPOINTLIGHT\n"},
    {"directional_light", R3X_TYPE_DIRECTIONAL_LIGHT,
     "DIRECTIONALLIGHT TAG @T@ NORMAL 0.0 0.0 -1.0 LIGHT GLOBALAMBIENT_LIGHTDEF STATIC NUMREGIONS "
     "1 REGIONS 1 ENDDIRECTIONALLIGHT\n"},
    {"sphere_list_definition", R3X_TYPE_SPHERE_LIST_DEF,
     "SPHERELISTDEFINITION TAG @T@ BOUNDINGRADIUS 1.0 SCALEFACTOR 1.0 NUMSPHERES 1 "
     "SPHERE 0.0 0.0 0.0 1.0 ENDSPHERELISTDEFINITION\n"},
    {"simple_sprite_definition", R3X_TYPE_SIMPLE_SPRITE_DEF,
     "SIMPLESPRITEDEF SIMPLESPRITETAG @T@ NUMFRAMES 1 FRAME \"wall.bmp\" sweep_bmp "
     "ENDSIMPLESPRITEDEF\n"},
    {"bitmap", R3X_TYPE_BITMAP,
     "SIMPLESPRITEDEF SIMPLESPRITETAG sweep_tex NUMFRAMES 1 FRAME \"wall.bmp\" @T@ "
     "ENDSIMPLESPRITEDEF\n"},
    // A copy of the arena's box.
    {"3d_sprite_definition", R3X_TYPE_3D_SPRITE_DEF, nullptr},
    {"2d_sprite_definition", R3X_TYPE_2D_SPRITE_DEF,
     "2DSPRITEDEF 2DSPRITETAG @T@ NUMFRAMES 1 SPRITESIZE 1.0 1.0 NUMPITCHES 1 PITCH 1 PITCHCAP "
     "512 NUMHEADINGS 1 HEADING 1 HEADINGCAP 512 FRAME \"spark.bmp\" card_bmp ENDHEADING 1 "
     "ENDPITCH 1 RENDERMETHOD TRANSTEXTURE1CONSTANT RENDERINFO BRIGHTNESS 1.0 ENDRENDERINFO "
     "SPHERE 0.5 END2DSPRITEDEF\n"},
};

// A field: the `skip`th value after `keyword`, the first such keyword after `anchor`.
struct Site {
  const char* name;
  const char* anchor;
  const char* keyword;
  int skip;
  bool real;
};

constexpr Site kSites[] = {
    // Counts.
    {"world_vertices", "QZVWORLD", "NUMVERTICES", 0, false},
    {"floor_texture_frames", "SIMPLESPRITETAG floor_tex", "NUMFRAMES", 0, false},
    {"ambient_light_frames", "TAG GLOBALAMBIENT_LIGHTDEF NUMFRAMES", "NUMFRAMES", 0, false},
    {"lamp_light_frames", "TAG LIGHTDEF NUMFRAMES", "NUMFRAMES", 0, false},
    {"regions", "\nNUMREGIONS", "NUMREGIONS", 0, false},
    {"cell_proximal_regions", "REGIONTAG cell_1", "NUMPROXIMALREGIONS", 0, false},
    {"cell_render_vertices", "REGIONTAG cell_1", "NUMRENDERVERTICES", 0, false},
    {"cell_walls", "REGIONTAG cell_1", "NUMWALLS", 0, false},
    {"cell_wall_vertices", "WALL 1 FLOOR", "NUMVERTICES", 0, false},
    {"cell_obstacles", "REGIONTAG cell_1", "NUMOBSTACLES", 0, false},
    {"cell_cutting_obstacles", "REGIONTAG cell_1", "NUMCUTTINGOBSTACLES", 0, false},
    {"cell_vis_nodes", "REGIONTAG cell_4", "NUMVISNODE", 0, false},
    {"cell_vis_lists", "REGIONTAG cell_4", "NUMVISLIST", 0, false},
    {"cell_vis_range", "REGIONTAG cell_4", "RANGE", 0, false},
    {"sky_vertices", "SKYREGION", "NUMREGIONVERTEX", 0, false},
    {"sky_actions", "SKYREGION", "NUMACTIONS", 0, false},
    {"sky_levels_of_detail", "SKYREGION", "NUMLEVELSOFDETAIL", 0, false},
    {"world_nodes", "WORLDTREE", "NUMWORLDNODES", 0, false},
    {"sun_regions", "TAG sun", "NUMREGIONS", 0, false},
    {"sphere_list_spheres", "TAG LSCOL_SPHRLDEF", "NUMSPHERES", 0, false},
    {"box_vertices", "3DSPRITETAG box_spr", "NUMVERTICES", 0, false},
    {"box_nodes", "3DSPRITETAG box_spr", "NUMBSPNODES", 0, false},
    {"box_node_vertices", "BSPNODE 1", "NUMVERTICES", 0, false},
    {"card_frames", "2DSPRITETAG card_2d", "NUMFRAMES", 0, false},
    {"card_pitches", "2DSPRITETAG card_2d", "NUMPITCHES", 0, false},
    {"card_headings", "2DSPRITETAG card_2d", "NUMHEADINGS", 0, false},
    {"card_actor_actions", "ACTORTAG CARD_ACTORDEF", "NUMACTIONS", 0, false},
    {"card_actor_levels_of_detail", "ACTORTAG CARD_ACTORDEF", "NUMLEVELSOFDETAIL", 0, false},
    {"collision_actor_actions", "ACTORTAG TANK_COLLISION_ACTORDEF", "NUMACTIONS", 0, false},
    // Radii.
    {"small_list_bounding_radius", "TAG LSCOL_SPHRLDEF", "BOUNDINGRADIUS", 0, true},
    {"small_list_sphere_radius", "TAG LSCOL_SPHRLDEF", "SPHERE", 3, true},
    {"medium_list_bounding_radius", "TAG LMCOL_SPHRLDEF", "BOUNDINGRADIUS", 0, true},
    {"medium_list_sphere_radius", "TAG LMCOL_SPHRLDEF", "SPHERE", 3, true},
    {"lamp_influence_radius", "POINTLIGHT TAG lamp", "RADIUSOFINFLUENCE", 0, true},
    {"cell_sphere_radius", "ENCODEDVISIBILITY", "SPHERE", 3, true},
    {"box_sphere_radius", "3DSPRITETAG box_spr", "SPHERE", 0, true},
    {"box_bounding_radius", "3DSPRITETAG box_spr", "BOUNDINGRADIUS", 0, true},
    {"card_sphere_radius", "2DSPRITETAG card_2d", "SPHERE", 0, true},
    {"placed_actor_bounding_radius", "TAG placed_box", "BOUNDINGRADIUS", 0, true},
    // Scales.
    {"small_list_scale", "TAG LSCOL_SPHRLDEF", "SCALEFACTOR", 0, true},
    {"medium_list_scale", "TAG LMCOL_SPHRLDEF", "SCALEFACTOR", 0, true},
    {"placed_actor_scale", "TAG placed_box", "SCALEFACTOR", 0, true},
    // Sizes and distances.
    {"card_width", "2DSPRITETAG card_2d", "SPRITESIZE", 0, true},
    {"card_height", "2DSPRITETAG card_2d", "SPRITESIZE", 1, true},
    {"card_actor_distance", "ACTORTAG CARD_ACTORDEF", "DISTANCE", 0, true},
    {"cell_proximal_distance", "REGIONTAG cell_1", "PROXIMALREGION", 1, true},
    {"sky_fog_distance", "SKYREGION", "FOGDISTANCE", 0, true},
    // Offsets.
    {"card_centre_offset_x", "2DSPRITETAG card_2d", "CENTEROFFSET", 0, true},
    {"box_centre_offset_z", "3DSPRITETAG box_spr", "CENTEROFFSET", 2, true},
    // Index fields: numbers from 1 of a frame, an action, a region or a vertex.
    {"lamp_light_current_frame", "TAG LIGHTDEF NUMFRAMES", "CURRENTFRAME", 0, false},
    {"floor_texture_current_frame", "SIMPLESPRITETAG floor_tex", "CURRENTFRAME", 0, false},
    {"card_current_frame", "2DSPRITETAG card_2d", "CURRENTFRAME", 0, false},
    {"box_actor_current_action", "ACTORTAG BOX_ACTORDEF", "CURRENTACTION", 0, false},
    {"box_actor_location_region", "ACTORTAG BOX_ACTORDEF", "LOCATION", 0, false},
    {"placed_actor_current_action", "TAG placed_box", "CURRENTACTION", 0, false},
    {"placed_actor_location_region", "TAG placed_box", "LOCATION", 0, false},
    {"sky_current_action", "SKYREGION", "CURRENTACTION", 0, false},
    {"sun_region", "TAG sun", "REGIONS", 0, false},
    {"ambient_light_regions", "TAG sweep_ambient", "NUMREGIONS", 0, false},
    {"ambient_light_region", "TAG sweep_ambient", "REGIONS", 0, false},
    {"point_light_regions", "TAG sweep_lamp", "NUMREGIONS", 0, false},
    {"point_light_region", "TAG sweep_lamp", "REGIONS", 0, false},
    {"polyhedron_face_vertex", "TAG sweep_poly", "VERTEXLIST", 2, false},
    {"box_node_vertex", "BSPNODE 1", "VERTEXLIST", 0, false},
    {"box_node_front", "BSPNODE 1", "FRONTTREE", 0, false},
    {"cell_wall_vertex", "WALL 1 FLOOR", "VERTEXLIST", 0, false},
    {"cell_proximal_region", "REGIONTAG cell_1", "PROXIMALREGION", 0, false},
    {"cell_next_region", "REGIONTAG cell_1", "NEXTREGION", 0, false},
    {"world_node_region", "WORLDNODE 4", "WORLDREGIONTAG", 0, false},
};

struct IntegerEdge {
  const char* name;
  const char* text;
};

constexpr IntegerEdge kIntegerEdges[] = {
    {"0", "0"},
    {"1", "1"},
    {"-1", "-1"},
    {"int_max", "2147483647"},
    {"int_min", "-2147483648"},
    {"uint_max", "4294967295"},
    {"u16_max", "65535"},
    {"u16_end", "65536"},
};

struct RealEdge {
  const char* name;
  float value;
};

const std::array<RealEdge, 11> kRealEdges = {{
    {"0", 0.0f},
    {"1", 1.0f},
    {"-1", -1.0f},
    {"nan", std::numeric_limits<float>::quiet_NaN()},
    {"-nan", -std::numeric_limits<float>::quiet_NaN()},
    {"inf", std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<float>::infinity()},
    {"flt_max", FLT_MAX},
    {"-flt_max", -FLT_MAX},
    {"flt_min", FLT_MIN},
    {"denormal", std::numeric_limits<float>::denorm_min()},
}};

// The name that stands for a tag the text form cannot write (a picture's name, with its dot): the
// binary form gets the tag in its place.
constexpr const char* kNameMarker = "sweep_name_marker";

// Whether the text form can write the tag as a name.
bool Writable(const std::string& tag) { return tag.find('.') == std::string::npos; }

// The real that stands for the edge value in the text: the binary form gets the edge's bits in
// its place. No field of the base world holds it.
constexpr const char* kRealMarkerText = "7654.25";
constexpr float kRealMarker = 7654.25f;

// Include files: the world read through them, as far as a load may, and past.
enum class IncludeShape {
  // The statements after the region block in an include file.
  kSplit,
  // An include file the pack does not hold.
  kMissing,
  // The world file including itself.
  kItself,
  // As many includes of an empty file as one load opens.
  kAtTheBound,
  // Sixteen files each including the next four times.
  kBomb,
};

struct IncludeCase {
  const char* name;
  IncludeShape shape;
};

constexpr IncludeCase kIncludes[] = {
    {"split", IncludeShape::kSplit},   {"missing", IncludeShape::kMissing},
    {"itself", IncludeShape::kItself}, {"at_the_bound", IncludeShape::kAtTheBound},
    {"bomb", IncludeShape::kBomb},
};

// The precompiled form has no include statement: its one companion is the ".VIS" member of the
// same pack, which holds the regions' visible lists, one after another without their counts (the
// counts stay in the region records), as the version's flag says.
enum class VisibilityShape {
  // No member.
  kMissing,
  // An empty member.
  kEmpty,
  // The member less its last byte: the last list runs past it.
  kShort,
  // The member with more bytes after its lists.
  kLonger,
};

struct VisibilityCase {
  const char* name;
  VisibilityShape shape;
};

constexpr VisibilityCase kVisibilities[] = {
    {"missing", VisibilityShape::kMissing},
    {"empty", VisibilityShape::kEmpty},
    {"short", VisibilityShape::kShort},
    {"longer", VisibilityShape::kLonger},
};

// The shipped ".VIS" member's lists and entries that the count and entry cases set: the arena's
// four mesh regions hold one list each, of 1, 5, 5 and 2 entries.
constexpr std::size_t kVisibleLists = 4;
constexpr std::size_t kVisibleEntries = 13;

// The design screen's pictures, each in turn missing from "Design.r3x", empty, or swapped for a
// picture of another size (the background for a piece, a piece for the background).
enum class PictureShape { kMissing, kEmpty, kOtherSize };

struct PictureCase {
  const char* name;
  PictureShape shape;
};

constexpr PictureCase kPictureShapes[] = {
    {"missing", PictureShape::kMissing},
    {"empty", PictureShape::kEmpty},
    {"other_size", PictureShape::kOtherSize},
};

// Every picture name the design screen loads from its pack, once each.
std::vector<std::string> DesignPictures() {
  std::vector<DesignPiece> pieces = {kDesignBackground, kPreviousChassisButton, kNextChassisButton,
                                     kScrollUpPiece,    kScrollDownPiece,       kScrollThumbPiece,
                                     kDoneButton,       kApplyButton,           kSaveButton,
                                     kBatteryGauge,     kArmorPicture,          kTurretPicture};
  pieces.insert(pieces.end(), kConfigurationButtons.begin(), kConfigurationButtons.end());
  std::vector<std::string> names;
  for (const DesignPiece& piece : pieces) {
    for (const char* name : {piece.bitmap, piece.pressedBitmap}) {
      if (name != nullptr && std::ranges::find(names, name) == names.end()) {
        names.emplace_back(name);
      }
    }
  }
  return names;
}

// The include count that one load opens at most.
constexpr int kIncludeBound = 4096;

// The equipment pack's members, its world first.
constexpr const char* kEquipmentMembers[] = {
    "equip.wld",  "glow.bmp", "puff.bmp", "bolt.bmp",    "sky.bmp",     "cloud.bmp",
    "ground.bmp", "sun.bmp",  "moon.bmp", "lf_ring.bmp", "lf_disk.bmp",
};

// The models of the equipment world, each of which a case takes away.
constexpr const char* kEquipmentModels[] = {
    "TANK_ACTORDEF",      "TURRET_ACTORDEF",   "BARRELL_ACTORDEF", "FSHIELD_ACTORDEF",
    "RSHIELD_ACTORDEF",   "BSHIELD_ACTORDEF",  "TSHIELD_ACTORDEF", "BULLETS_ACTORDEF",
    "SMOKE_DEF",          "EXPLODE_DEF",       "FLARE_DEF",        "EXFLARE_DEF",
    "TARGET_POINTER_DEF", "RECON_DEF",         "RECONGUN_DEF",     "FLAG_DEF",
    "MINE_PRX_ACTORDEF",  "MINE_DEC_ACTORDEF", "DRONE_DEF",        "MISSILE_ACTORDEF",
    "DIPARBAG_DEF",
};

// How a case changes the base world.
struct CaseSpec {
  enum class Kind {
    kTag,
    kEdge,
    kInclude,
    kEquipmentModel,
    kEquipmentMember,
    kEquipmentInclude,
    kVisibility,
    kVisibleCount,
    kVisibleEntry,
    kDesignPicture,
  };
  Kind kind;
  std::size_t first;   // the tag, the site, the visible list or the entry
  std::size_t second;  // the holder or the edge value
};

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The position of `word` as a whole word at or after `from`, or npos.
std::size_t FindWord(const std::string& text, const std::string& word, std::size_t from) {
  for (std::size_t at = text.find(word, from); at != std::string::npos;
       at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || IsBlank(text[at - 1])) && (end == text.size() || IsBlank(text[end]))) {
      return at;
    }
  }
  return std::string::npos;
}

std::string ReplaceWords(std::string text, const std::string& word, const std::string& by) {
  for (std::size_t at = FindWord(text, word, 0); at != std::string::npos;
       at = FindWord(text, word, at + by.size())) {
    text.replace(at, word.size(), by);
  }
  return text;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& by) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + by.size())) {
    text.replace(at, what.size(), by);
  }
  return text;
}

std::size_t Require(std::size_t at, const std::string& what) {
  if (at == std::string::npos) {
    throw std::runtime_error("the base world holds no \"" + what + "\"");
  }
  return at;
}

std::string WithTagHeld(const std::string& base, const LookedUpTag& tag, const Holder& holder) {
  const std::string name = tag.tag;
  const std::string moved = name + "_moved";
  std::string text = base;
  std::string holding;
  if (holder.text != nullptr) {
    holding = holder.text;
  } else {
    const std::size_t begin = Require(base.find(kBoxBegin), kBoxBegin);
    const std::size_t end = Require(base.find(kBoxEnd, begin), kBoxEnd) + std::strlen(kBoxEnd);
    holding = ReplaceWords(base.substr(begin, end - begin), kBoxTag, "@T@") + "\n";
  }
  if (tag.looker == Looker::kGame) {
    // The world's own uses follow their definition to its new name.
    text = ReplaceWords(text, name, moved);
    holding = ReplaceWords(holding, name, moved);
  } else if (tag.definition != nullptr) {
    const std::string definition = tag.definition;
    const std::size_t at = Require(text.find(definition), definition);
    text.replace(at, definition.size(), ReplaceWords(definition, name, moved));
  }
  holding = ReplaceAll(holding, "@T@", Writable(name) ? name : kNameMarker);
  if (holder.type == R3X_TYPE_REGION) {
    const std::size_t at = Require(text.find(kRegionTag), kRegionTag);
    text.replace(at, std::strlen(kRegionTag), holding);
    return text;
  }
  if (tag.looker == Looker::kGame) {
    const std::size_t end = Require(text.rfind("ENDWORLD"), "ENDWORLD");
    text.insert(end, holding);
  } else {
    // Before the line that defines the tag, or that first uses it.
    const std::string first =
        tag.definition != nullptr ? ReplaceWords(tag.definition, name, moved) : std::string(name);
    const std::size_t use = Require(text.find(first), first);
    const std::size_t line = text.rfind('\n', use);
    text.insert(line == std::string::npos ? 0 : line + 1, holding);
  }
  return text;
}

// The text with the site's value replaced by `value`.
std::string WithSite(const std::string& base, const Site& site, const std::string& value) {
  std::string text = base;
  const std::size_t anchor = Require(text.find(site.anchor), site.anchor);
  std::size_t at =
      Require(FindWord(text, site.keyword, anchor), site.keyword) + std::strlen(site.keyword);
  for (int i = 0;; ++i) {
    while (at < text.size() && IsBlank(text[at])) {
      ++at;
    }
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) {
      ++end;
    }
    if (i == site.skip) {
      text.replace(at, end - at, value);
      return text;
    }
    at = end;
  }
}

// Puts the edge's bits where the marker's are in the binary form.
void PatchReal(std::vector<std::uint8_t>& binary, float value) {
  std::array<std::uint8_t, 5> pattern{R3X_BINARY_REAL};
  const auto marker = std::bit_cast<std::array<std::uint8_t, 4>>(kRealMarker);
  std::memcpy(pattern.data() + 1, marker.data(), marker.size());
  std::size_t found = 0;
  std::size_t place = 0;
  for (std::size_t i = 0; i + pattern.size() <= binary.size(); ++i) {
    if (std::memcmp(binary.data() + i, pattern.data(), pattern.size()) == 0) {
      ++found;
      place = i + 1;
    }
  }
  if (found != 1) {
    throw std::runtime_error("the binary world holds the marker " + std::to_string(found) +
                             " times");
  }
  const auto bits = std::bit_cast<std::array<std::uint8_t, 4>>(value);
  std::memcpy(binary.data() + place, bits.data(), bits.size());
}

// Puts the tag where the name marker is in the binary form: the name's code, its length and its
// scrambled bytes.
void PatchName(std::vector<std::uint8_t>& binary, const std::string& tag) {
  const auto scrambled = [](const std::string& text) {
    std::vector<std::uint8_t> bytes{R3X_BINARY_NAME, static_cast<std::uint8_t>(text.size())};
    for (std::size_t i = 0; i < text.size(); ++i) {
      bytes.push_back(static_cast<std::uint8_t>(text[i]) ^
                      R3X_WORLD_STRING_KEY[i % sizeof R3X_WORLD_STRING_KEY]);
    }
    return bytes;
  };
  const std::vector<std::uint8_t> marker = scrambled(kNameMarker);
  const std::vector<std::uint8_t> name = scrambled(tag);
  const auto at = std::search(binary.begin(), binary.end(), marker.begin(), marker.end());
  if (at == binary.end()) {
    throw std::runtime_error("the binary world holds no name marker");
  }
  const std::size_t place = static_cast<std::size_t>(at - binary.begin());
  binary.erase(at, at + static_cast<std::ptrdiff_t>(marker.size()));
  binary.insert(binary.begin() + static_cast<std::ptrdiff_t>(place), name.begin(), name.end());
}

struct Table {
  std::vector<WorldCase> cases;
  std::vector<CaseSpec> specs;
};

const Table& CaseTable() {
  static const Table table = [] {
    Table made;
    for (std::size_t t = 0; t < std::size(kTags); ++t) {
      const LookedUpTag& tag = kTags[t];
      for (std::size_t h = 0; h < std::size(kHolders); ++h) {
        const Holder& holder = kHolders[h];
        // An object of the tag's own type is one of another shape: another action, frame count,
        // sphere count or picture size.
        const bool ownType = holder.type == tag.type;
        if (!tag.everyHolder && !ownType && holder.type != R3X_TYPE_POINT_LIGHT) {
          continue;
        }
        const char* looker = tag.looker == Looker::kGame ? "game" : "engine";
        made.cases.push_back(
            {std::string("tag.") + looker + "." + tag.tag + "." + holder.name,
             std::string("tag ") + tag.tag + ", which the " + looker + " looks up, on " +
                 (ownType ? "an object of its type but another shape (" : "an object of type ") +
                 holder.name + (ownType ? ")" : "")});
        made.specs.push_back({CaseSpec::Kind::kTag, t, h});
      }
    }
    for (std::size_t s = 0; s < std::size(kSites); ++s) {
      const Site& site = kSites[s];
      const std::size_t count = site.real ? kRealEdges.size() : std::size(kIntegerEdges);
      for (std::size_t v = 0; v < count; ++v) {
        const char* value = site.real ? kRealEdges[v].name : kIntegerEdges[v].name;
        for (const bool precompiled : {false, true}) {
          const char* form = precompiled ? "precompiled" : "binary";
          made.cases.push_back({std::string("edge.") + form + "." + site.name + "." + value,
                                std::string(site.name) + " = " + value + " (" + form + " world)",
                                precompiled});
          made.specs.push_back({CaseSpec::Kind::kEdge, s, v});
        }
      }
    }
    for (std::size_t i = 0; i < std::size(kIncludes); ++i) {
      made.cases.push_back(
          {std::string("include.") + kIncludes[i].name,
           std::string("the world read through include files: ") + kIncludes[i].name});
      made.specs.push_back({CaseSpec::Kind::kInclude, i, 0});
    }
    for (std::size_t i = 0; i < std::size(kEquipmentModels); ++i) {
      made.cases.push_back({std::string("equipment.model.") + kEquipmentModels[i],
                            std::string("the equipment world without ") + kEquipmentModels[i]});
      made.specs.push_back({CaseSpec::Kind::kEquipmentModel, i, 0});
    }
    for (std::size_t i = 0; i < std::size(kEquipmentMembers); ++i) {
      made.cases.push_back({std::string("equipment.member.") + kEquipmentMembers[i],
                            std::string("the equipment pack without ") + kEquipmentMembers[i]});
      made.specs.push_back({CaseSpec::Kind::kEquipmentMember, i, 0});
    }
    for (std::size_t i = 0; i < std::size(kIncludes); ++i) {
      if (kIncludes[i].shape == IncludeShape::kSplit) {
        continue;
      }
      made.cases.push_back(
          {std::string("equipment.include.") + kIncludes[i].name,
           std::string("the equipment world read through include files: ") + kIncludes[i].name});
      made.specs.push_back({CaseSpec::Kind::kEquipmentInclude, i, 0});
    }
    for (std::size_t i = 0; i < std::size(kVisibilities); ++i) {
      made.cases.push_back(
          {std::string("precompiled.visibility.") + kVisibilities[i].name,
           std::string("the shipped precompiled world's \".VIS\" member: ") + kVisibilities[i].name,
           true});
      made.specs.push_back({CaseSpec::Kind::kVisibility, i, 0});
    }
    const std::vector<sweep_edges::Edge> halves = sweep_edges::HalfEdges();
    for (std::size_t list = 0; list < kVisibleLists; ++list) {
      for (std::size_t v = 0; v < halves.size(); ++v) {
        const std::string number = std::to_string(list + 1);
        made.cases.push_back({"precompiled.visible_count." + number + "." + halves[v].name,
                              "the count of visible list " + number +
                                  ", whose entries the \".VIS\" member holds, = " + halves[v].name,
                              true});
        made.specs.push_back({CaseSpec::Kind::kVisibleCount, list, v});
      }
    }
    for (std::size_t entry = 0; entry < kVisibleEntries; ++entry) {
      for (std::size_t v = 0; v < halves.size(); ++v) {
        const std::string number = std::to_string(entry + 1);
        made.cases.push_back({"precompiled.visible_entry." + number + "." + halves[v].name,
                              "entry " + number + " of the \".VIS\" member = " + halves[v].name,
                              true});
        made.specs.push_back({CaseSpec::Kind::kVisibleEntry, entry, v});
      }
    }
    std::vector<std::string> pictures = DesignPictures();
    pictures.emplace_back(kCursorPicture);  // the last: the one from the game's folder
    for (std::size_t p = 0; p < pictures.size(); ++p) {
      for (std::size_t shape = 0; shape < std::size(kPictureShapes); ++shape) {
        made.cases.push_back(
            {"design." + pictures[p] + "." + kPictureShapes[shape].name,
             "the design screen's picture " + pictures[p] + ": " + kPictureShapes[shape].name});
        made.specs.push_back({CaseSpec::Kind::kDesignPicture, p, shape});
      }
    }
    return made;
  }();
  return table;
}

mkdata::PackMember TextMember(const std::string& name, const std::string& text) {
  return {name, std::vector<std::uint8_t>(text.begin(), text.end())};
}

std::string Includes(const std::string& name, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) {
    text += "INCLUDE \"" + name + "\"\n";
  }
  return text;
}

// The world's text with its INCLUDE statements, and the include files' members.
// `self` is the world file's own name; a world without a world block takes its includes at its end.
std::string WithIncludes(const std::string& base, const std::string& self, IncludeShape shape,
                         std::vector<mkdata::PackMember>& includes) {
  std::string text = base;
  const std::size_t world = text.rfind("ENDWORLD");
  const std::size_t end = world != std::string::npos ? world : text.size();
  switch (shape) {
    case IncludeShape::kSplit: {
      const std::size_t from = Require(text.find("\nDIRECTIONALLIGHT"), "DIRECTIONALLIGHT") + 1;
      includes.push_back(TextMember("sweep_rest", text.substr(from, end - from)));
      text.replace(from, end - from, Includes("sweep_rest", 1));
      break;
    }
    case IncludeShape::kMissing:
      text.insert(end, Includes("sweep_none", 1));
      break;
    case IncludeShape::kItself:
      text.insert(end, Includes(self, 1));
      break;
    case IncludeShape::kAtTheBound:
      includes.push_back(TextMember("sweep_empty", ""));
      text.insert(end, Includes("sweep_empty", kIncludeBound));
      break;
    case IncludeShape::kBomb:
      for (int k = 0; k < 15; ++k) {
        includes.push_back(TextMember("sweep_bomb" + std::to_string(k),
                                      Includes("sweep_bomb" + std::to_string(k + 1), 4)));
      }
      includes.push_back(TextMember("sweep_bomb15", ""));
      text.insert(end, Includes("sweep_bomb0", 4));
      break;
  }
  return text;
}

}  // namespace

namespace {

// "Design.r3x"'s members and the cursor's picture: the demo's, with the `picture`th changed (the
// pack's in their order, then the cursor's).
void DesignFiles(const std::string& designFolder, std::size_t picture, PictureShape shape,
                 CaseWorld& made) {
  const std::vector<std::string> names = DesignPictures();
  const auto read = [&designFolder](const std::string& name) {
    const std::string bytes =
        test_support::ReadTestFile(std::filesystem::path(designFolder) / name);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  };
  // The picture in place of `name`, or none.
  const auto changed = [&](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
    switch (shape) {
      case PictureShape::kMissing:
        return std::nullopt;
      case PictureShape::kEmpty:
        return std::vector<std::uint8_t>{};
      case PictureShape::kOtherSize:
        // The background is the largest picture; the thumb one of the smallest.
        return read(name == kDesignBackground.bitmap ? kScrollThumbPiece.bitmap
                                                     : kDesignBackground.bitmap);
    }
    return std::nullopt;
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        i == picture ? changed(names[i]) : read(names[i]);
    if (bytes) {
      made.design.push_back({names[i], *bytes});
    }
  }
  const std::filesystem::path cursor =
      std::filesystem::path(designFolder).parent_path() / kCursorPicture;
  const std::string cursorBytes = test_support::ReadTestFile(cursor);
  made.cursor = picture == names.size()
                    ? changed(kCursorPicture)
                    : std::vector<std::uint8_t>(cursorBytes.begin(), cursorBytes.end());
}

}  // namespace

const std::vector<WorldCase>& AllCases() { return CaseTable().cases; }

namespace {

// How the case changes the base world; throws std::runtime_error for a case not in the table.
const CaseSpec& SpecOf(const WorldCase& worldCase) {
  const Table& table = CaseTable();
  std::size_t index = 0;
  while (index < table.cases.size() && table.cases[index].name != worldCase.name) {
    ++index;
  }
  if (index == table.cases.size()) {
    throw std::runtime_error("no case " + worldCase.name);
  }
  return table.specs[index];
}

// The flags of a mesh region record that put fields after its visible lists' counts: the sphere
// and the two dynamic words.
constexpr std::uint32_t kRegionSphere = 0x01;
constexpr std::uint32_t kRegionWordA = 0x02;
constexpr std::uint32_t kRegionWordB = 0x04;
// The mesh region payload's fields before the visible list count: the tag, the flags, the ambient
// light, a word not read, and the proximal, render vertex, face, obstacle, cutting obstacle and
// visibility node counts.
constexpr std::size_t kVisibleListCountAt = 40;

// The offsets in the shipped world of its visible lists' counts, in record order, whose entries
// the ".VIS" member holds one list after another. A mesh region record ends in those counts, its
// sphere, its dynamic words and its user data, which the arena's regions leave empty. Throws
// std::runtime_error when the counts do not take the whole member.
std::vector<std::size_t> VisibleListCounts(const mkdata::PrecompiledWorld& shipped) {
  arena::ByteReader in(shipped.world);
  in.Skip(sizeof R3X_PRECOMPILED_SIGNATURE + 4);  // the signature and the version
  const std::uint32_t records = in.U32();
  in.Skip(8);  // the region count and the largest payload
  const std::uint32_t names = in.U32();
  in.Seek(R3X_PRECOMPILED_HEADER_SIZE + std::size_t{names});
  std::vector<std::size_t> counts;
  std::size_t entries = 0;
  for (std::uint32_t k = 0; k < records && in.ok(); ++k) {
    const std::uint32_t size = in.U32();
    const std::uint32_t type = in.U32();
    const std::size_t start = in.position();
    arena::ByteReader payload(in.Span(size));
    if (type != R3X_RECORD_MESH_REGION && type != R3X_RECORD_ACTIVE_REGION) {
      continue;
    }
    payload.Skip(4);
    const std::uint32_t flags = payload.U32();
    payload.Seek(kVisibleListCountAt);
    const std::uint32_t lists = payload.U32();
    const std::size_t tail = ((flags & kRegionSphere) != 0 ? 16 : 0) +
                             ((flags & kRegionWordA) != 0 ? 4 : 0) +
                             ((flags & kRegionWordB) != 0 ? 4 : 0) + 4 + std::size_t{lists} * 2;
    if (!payload.Seek(size - 4) || payload.U32() != 0 || tail > size) {
      throw std::runtime_error(
          "a mesh region of the shipped world does not end in its visible lists' counts");
    }
    payload.Seek(size - tail);
    for (std::uint32_t i = 0; i < lists; ++i) {
      counts.push_back(start + payload.position());
      entries += payload.U16();
    }
  }
  if (!in.ok() || entries * 2 != shipped.visibility.size()) {
    throw std::runtime_error("the shipped world's visible list counts do not take its member");
  }
  return counts;
}

// The ".VIS" member as the shape has it, or none.
std::optional<std::vector<std::uint8_t>> ShapedVisibility(std::vector<std::uint8_t> member,
                                                          VisibilityShape shape) {
  switch (shape) {
    case VisibilityShape::kMissing:
      return std::nullopt;
    case VisibilityShape::kEmpty:
      return std::vector<std::uint8_t>{};
    case VisibilityShape::kShort:
      if (member.empty()) {
        throw std::runtime_error("the shipped world's \".VIS\" member is empty");
      }
      member.pop_back();
      return member;
    case VisibilityShape::kLonger:
      member.insert(member.end(), 64, 0xFF);
      return member;
  }
  return member;
}

// The bytes with the 16-bit field at `offset` set to `value`.
std::vector<std::uint8_t> WithHalf(std::vector<std::uint8_t> bytes, std::size_t offset,
                                   std::uint32_t value) {
  if (offset + 2 > bytes.size()) {
    throw std::runtime_error("the shipped precompiled world holds no field at " +
                             std::to_string(offset));
  }
  arena::ByteWriter out(std::move(bytes));
  out.PatchU16(offset, static_cast<std::uint16_t>(value));
  return out.Take();
}

}  // namespace

std::vector<mkdata::PackMember> PrecompiledMembers(const WorldCase& worldCase,
                                                   const std::string& worldName,
                                                   mkdata::PrecompiledWorld shipped) {
  const CaseSpec& spec = SpecOf(worldCase);
  std::optional<std::vector<std::uint8_t>> visibility;
  if (spec.kind == CaseSpec::Kind::kVisibility) {
    visibility = ShapedVisibility(std::move(shipped.visibility), kVisibilities[spec.first].shape);
  } else if (spec.kind == CaseSpec::Kind::kVisibleCount) {
    const std::vector<std::size_t> counts = VisibleListCounts(shipped);
    if (spec.first >= counts.size()) {
      throw std::runtime_error("the shipped world holds " + std::to_string(counts.size()) +
                               " visible lists");
    }
    shipped.world = WithHalf(std::move(shipped.world), counts[spec.first],
                             sweep_edges::HalfEdges()[spec.second].bits);
    visibility = std::move(shipped.visibility);
  } else if (spec.kind == CaseSpec::Kind::kVisibleEntry) {
    visibility = WithHalf(std::move(shipped.visibility), spec.first * 2,
                          sweep_edges::HalfEdges()[spec.second].bits);
  } else {
    visibility = std::move(shipped.visibility);
  }
  std::vector<mkdata::PackMember> members{{worldName, std::move(shipped.world)}};
  if (visibility) {
    members.push_back({mkdata::VisibilityMemberName(worldName), std::move(*visibility)});
  }
  return members;
}

// Puts `clause` in front of the first `before` after `anchor`.
void InsertBefore(std::string& text, const std::string& anchor, const std::string& before,
                  const std::string& clause) {
  const std::size_t from = Require(text.find(anchor), anchor);
  text.insert(Require(FindWord(text, before, from), before), clause + " ");
}

std::string BaseWorldText(const std::string& arenaText) {
  std::string text = arenaText;
  // The index and offset fields that the arena leaves to their defaults, at the defaults' values.
  InsertBefore(text, "TAG LIGHTDEF NUMFRAMES", "SLEEP", "CURRENTFRAME 1");
  InsertBefore(text, "SIMPLESPRITETAG floor_tex", "ENDSIMPLESPRITEDEF", "CURRENTFRAME 1");
  InsertBefore(text, "2DSPRITETAG card_2d", "NUMFRAMES", "CENTEROFFSET 0.0 0.0 0.0");
  InsertBefore(text, "2DSPRITETAG card_2d", "SPRITESIZE", "CURRENTFRAME 1");
  InsertBefore(text, "3DSPRITETAG box_spr", "NUMVERTICES", "CENTEROFFSET 0.0 0.0 0.0");
  InsertBefore(text, "ACTORTAG BOX_ACTORDEF", "ENDACTORDEF",
               "CURRENTACTION 1 LOCATION 4 300.0 300.0 10.0 0 0 0");
  InsertBefore(text, "SKYREGION", "FOGDISTANCE", "CURRENTACTION 1");
  const std::size_t end = Require(text.rfind("ENDWORLD"), "ENDWORLD");
  text.insert(
      end,
      // Lights that name their regions: an ambient light and a point light of static influence.
      "AMBIENTLIGHT TAG sweep_ambient LIGHT GLOBALAMBIENT_LIGHTDEF NUMREGIONS 1 REGIONS 4 "
      "ENDAMBIENTLIGHT\n"
      "POINTLIGHT TAG sweep_lamp XYZ 300.0 300.0 40.0 LIGHT LIGHTDEF RADIUSOFINFLUENCE 60.0 "
      "STATICINFLUENCE NUMREGIONS 1 REGIONS 4 ENDPOINTLIGHT\n"
      "ACTORINST 1 DEFINITION BOX_ACTORDEF TAG placed_box CURRENTACTION 1 LOCATION 4 300.0 "
      "300.0 10.0 0 0 0 BOUNDINGRADIUS 1.8 SCALEFACTOR 1.0 ENDACTORINST 1\n"
      "POLYHEDRONDEFINITION TAG sweep_poly BOUNDINGRADIUS 2.0 SCALEFACTOR 1.0 NUMVERTICES 3 "
      "XYZ 0.0 0.0 0.0 XYZ 1.0 0.0 0.0 XYZ 0.0 1.0 0.0 NUMFACES 1 FACE 1 NUMVERTICES 3 "
      "VERTEXLIST 1 2 3 ENDFACE 1 ENDPOLYHEDRONDEFINITION\n");
  return text;
}

CaseWorld BuildCaseWorld(const WorldCase& worldCase, const std::string& baseText,
                         const std::string& folder, const std::string& equipmentFolder,
                         const std::string& designFolder) {
  const CaseSpec& spec = SpecOf(worldCase);
  CaseWorld made;
  std::string text;
  if (spec.kind == CaseSpec::Kind::kTag) {
    text = WithTagHeld(baseText, kTags[spec.first], kHolders[spec.second]);
  } else if (spec.kind == CaseSpec::Kind::kEdge) {
    const Site& site = kSites[spec.first];
    text = WithSite(baseText, site, site.real ? kRealMarkerText : kIntegerEdges[spec.second].text);
  } else if (spec.kind == CaseSpec::Kind::kInclude) {
    text = WithIncludes(baseText, "arena.wld", kIncludes[spec.first].shape, made.includes);
  } else if (spec.kind == CaseSpec::Kind::kDesignPicture) {
    text = baseText;
    DesignFiles(designFolder, spec.first, kPictureShapes[spec.second].shape, made);
  } else if (spec.kind == CaseSpec::Kind::kVisibility ||
             spec.kind == CaseSpec::Kind::kVisibleCount ||
             spec.kind == CaseSpec::Kind::kVisibleEntry) {
    // The base world, whose precompiled members the case changes (PrecompiledMembers).
    text = baseText;
  } else {
    // The equipment's cases: the arena's world as the base has it.
    text = baseText;
    for (std::size_t i = 0; i < std::size(kEquipmentMembers); ++i) {
      if (spec.kind == CaseSpec::Kind::kEquipmentMember && i == spec.first) {
        continue;
      }
      std::string bytes =
          test_support::ReadTestFile(std::filesystem::path(equipmentFolder) / kEquipmentMembers[i]);
      // The first member is the equipment world.
      if (i == 0 && spec.kind == CaseSpec::Kind::kEquipmentModel) {
        const std::string model = std::string("ACTORTAG ") + kEquipmentModels[spec.first] + " ";
        bytes.insert(Require(bytes.find(model), model) + model.size() - 1, "_gone");
      } else if (i == 0 && spec.kind == CaseSpec::Kind::kEquipmentInclude) {
        bytes =
            WithIncludes(bytes, kEquipmentMembers[0], kIncludes[spec.first].shape, made.equipment);
      }
      made.equipment.push_back(TextMember(kEquipmentMembers[i], bytes));
    }
  }
  const std::filesystem::path file = std::filesystem::path(folder) / "case.wld";
  test_support::WriteTestFile(file, text);
  made.world = mkdata::EncodeBinaryWorld(file.string());
  if (spec.kind == CaseSpec::Kind::kEdge && kSites[spec.first].real) {
    PatchReal(made.world, kRealEdges[spec.second].value);
  }
  if (spec.kind == CaseSpec::Kind::kTag && !Writable(kTags[spec.first].tag)) {
    PatchName(made.world, kTags[spec.first].tag);
  }
  return made;
}

}  // namespace world_sweep
