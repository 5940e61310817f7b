// The depot's pictures, drawn over the demo palette's ramps: its materials (concrete slabs, stone
// blocks, diamond-plate metal, hazard stripes, crates, two grasses, dirt and grass worn to dirt),
// 128 x 128 each and seamless when tiled, and its sky.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/depot_layout.h"

namespace mkdata {

// The picture's file name of a material ("concrete.bmp" ...).
std::string DepotPictureName(DepotMaterial material);
// Every material that has a picture, in the pictures' order.
std::vector<DepotMaterial> DepotMaterials();

std::vector<std::pair<std::string, BmpImage>> MakeDepotPictures();

}  // namespace mkdata
