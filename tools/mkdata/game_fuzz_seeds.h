// Seed inputs of the whole-game fuzz targets, made from the test server's scripts: what each
// script has the server send, in the order of its times, with frames between.
#pragma once

#include <string>
#include <vector>

namespace mkdata {

// Writes OUT_DIR/<target>/<seed> for both whole-game targets: one seed of each script file, named
// after its folder and itself ("demo_server" for "data/demo/server.txt"), and one of each server
// script of a shell script's rows (a here-document written to "row-server.txt"), named the same
// with the row's number after it, after the lines every row shares; and each target's life seeds
// in its own arena (game_fuzz_life_scripts.h), "life_<name>", with "life_<name>_stream" beside a
// seed that holds datagrams, every message of it on the stream. Throws std::runtime_error for a
// file that cannot be read or a script that does not parse.
void WriteGameFuzzSeeds(const std::string& outDir, const std::vector<std::string>& scriptPaths);

}  // namespace mkdata
