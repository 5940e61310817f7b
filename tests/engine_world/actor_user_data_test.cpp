// The user data that a world file gives its actors is theirs: it goes with them when the world
// ends, in the text form and in the precompiled form. The game's own actors carry a mailbox word,
// which is no block and is never freed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/actor.h"
#include "engine/core/actor_def.h"
#include "engine/core/math_tables_internal.h"
#include "engine/core/tag_dictionary.h"
#include "engine/core/world.h"
#include "engine/world/world_loading.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/mkdata/world_precompiled_writer.h"
#include "world_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARENA_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ARENA_LEAK_CHECK 1
#endif
#ifdef ARENA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace world_test {
namespace {

// A mailbox address as the game gives its actors (a tank's).
constexpr std::uintptr_t kMailboxWord = 0x00020001;

// The rooms with one actor of the world file, which carries user data.
std::string RoomsWithAnActor() {
  std::string text = test_support::ReadTestFile(ROOMS_AND_SHAPES_WORLD);
  const std::string end = "ENDWORLD shapes";
  text.insert(text.find(end),
              "ACTORINST 1 DEFINITION thing TAG placed LOCATION 1 5.0 5.0 2.0 0 0 0 "
              "BOUNDINGRADIUS 1.0 SCALEFACTOR 1.0 USERDATA \"placed data\" ENDACTORINST 1\n");
  return text;
}

// Loads the file into a new world, checks its actor's user data, adds an actor of the game's and
// ends the world.
void LoadAndEnd(const std::string& file) {
  R3xWorld* world = r3xCreateWorld(nullptr, 0, nullptr);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(r3xLoadWorldFile(file.c_str(), world, nullptr, nullptr, nullptr, nullptr), 0)
      << ::testing::PrintToString(TakeMessages());
  const auto* placed = reinterpret_cast<const R3xActor*>(r3xFindTag(world, "placed"));
  ASSERT_NE(placed, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(r3xGetActorUserData(placed)), "placed data");
  auto* definition = reinterpret_cast<R3xActorDef*>(r3xFindTag(world, "thing"));
  const R3xPlacement where{5.0f, 5.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0};
  EXPECT_NE(
      r3xCreateActor(world, definition, "game", &where, nullptr, nullptr, 1.0f, 1.0f, kMailboxWord),
      nullptr);
  r3xDestroyWorld(world);
}

TEST(ActorUserData, GoesWithTheWorldsActorsInBothFormsAndTheGamesWordStays) {
  test_support::ScratchFolder folder;
  test_support::ScopedWorkingFolder working(folder.Path());
#ifdef ARENA_LEAK_CHECK
  ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << "blocks were lost before this test";
#endif
  _r3xInitMathTables();
  folder.Write("placed.wld", RoomsWithAnActor());
  const mkdata::PrecompiledWorld encoded = mkdata::EncodePrecompiledWorld("placed.wld", "", false);
  // The writer loads the text world and ends it, and shuts the engine's math tables down.
  _r3xInitMathTables();
  folder.Write("placed.pcw", encoded.world);
  for (const char* file : {"placed.wld", "placed.pcw"}) {
    SCOPED_TRACE(file);
    LoadAndEnd(file);
#ifdef ARENA_LEAK_CHECK
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the ended world left blocks behind";
#endif
  }
  _r3xFreeMathTables();
}

}  // namespace
}  // namespace world_test
