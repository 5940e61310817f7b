/*
 * Checks how a sweep of a moving volume meets actors: an actor's collision volume (sphere,
 * polyhedron or sphere list), the part its definition shows, and the moving actor itself. Each
 * test loads the two-room world that ShapesWorld builds from kShapes, places actors with Make, and
 * sweeps a sphere or sphere list along x through the SweepObjects fixture. It then reads back what
 * RecordingFilter and RecordingHit stored in a Record, or the stop contact the query holds. The
 * fixture owns one sphere volume and one sweep query for its whole life, and tests reuse both
 * across sweeps. ObjectContacts and FirstMet reduce the recorded contacts to object contacts
 * before times, kinds, members and targets are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/collide/sweep_query.h"
#include "engine/r3x.h"
#include "sweep_world.h"
#include "tests/support/failing_memory.h"

namespace sweep_test {
namespace {

// A cube of half-size 1, a pair of unit spheres at x = +-1, a gem sprite with a sphere volume of
// 0.5 at its centre, an actor definition without a part and one showing the gem.
const char kShapes[] =
    "POLYHEDRONDEFINITION TAG cube BOUNDINGRADIUS 1.7321 SCALEFACTOR 1.0 NUMVERTICES 8\n"
    "  XYZ -1.0 -1.0 -1.0 XYZ 1.0 -1.0 -1.0 XYZ 1.0 1.0 -1.0 XYZ -1.0 1.0 -1.0\n"
    "  XYZ -1.0 -1.0 1.0 XYZ 1.0 -1.0 1.0 XYZ 1.0 1.0 1.0 XYZ -1.0 1.0 1.0\n"
    "  NUMFACES 6\n"
    "  FACE 1 NORMALABCD 0.0 0.0 -1.0 -1.0 NUMVERTICES 4 VERTEXLIST 1 2 3 4 ENDFACE 1\n"
    "  FACE 2 NORMALABCD 0.0 0.0 1.0 -1.0 NUMVERTICES 4 VERTEXLIST 8 7 6 5 ENDFACE 2\n"
    "  FACE 3 NORMALABCD 0.0 -1.0 0.0 -1.0 NUMVERTICES 4 VERTEXLIST 5 6 2 1 ENDFACE 3\n"
    "  FACE 4 NORMALABCD 1.0 0.0 0.0 -1.0 NUMVERTICES 4 VERTEXLIST 6 7 3 2 ENDFACE 4\n"
    "  FACE 5 NORMALABCD 0.0 1.0 0.0 -1.0 NUMVERTICES 4 VERTEXLIST 7 8 4 3 ENDFACE 5\n"
    "  FACE 6 NORMALABCD -1.0 0.0 0.0 -1.0 NUMVERTICES 4 VERTEXLIST 8 5 1 4 ENDFACE 6\n"
    "ENDPOLYHEDRONDEFINITION\n"
    "SPHERELISTDEFINITION TAG pair BOUNDINGRADIUS 2.0 SCALEFACTOR 1.0 NUMSPHERES 2\n"
    "  SPHERE 1.0 0.0 0.0 1.0\n"
    "  SPHERE -1.0 0.0 0.0 1.0\n"
    "ENDSPHERELISTDEFINITION\n"
    "3DSPRITEDEF 3DSPRITETAG gem NUMVERTICES 3\n"
    "  XYZ 0.0 0.0 0.0 XYZ 0.1 0.0 0.0 XYZ 0.0 0.1 0.0\n"
    "  NUMBSPNODES 1\n"
    "  BSPNODE 1 NORMALABCD 0.0 0.0 1.0 0.0 NUMVERTICES 3 VERTEXLIST 1 2 3\n"
    "    RENDERMETHOD SOLIDFILLCONSTANT RENDERINFO PEN 17 ENDRENDERINFO FRONTTREE 0 BACKTREE 0 "
    "ENDBSPNODE 1\n"
    "  SPHERE 0.5\n"
    "END3DSPRITEDEF\n"
    "ACTORDEF ACTORTAG plain NUMACTIONS 1 ACTION 1 NUMLEVELSOFDETAIL 1 LEVELOFDETAIL 1 "
    "NULLSPRITE ENDLEVELOFDETAIL 1 ENDACTION 1 SPHERE 1.0 ENDACTORDEF\n"
    "ACTORDEF ACTORTAG carrier NUMACTIONS 1 ACTION 1 NUMLEVELSOFDETAIL 1 LEVELOFDETAIL 1 "
    "3DSPRITE gem ENDLEVELOFDETAIL 1 ENDACTION 1 SPHERE 1.0 ENDACTORDEF\n";

// Adds the shape and actor definitions above to the room world built by the test support. The
// fixture hands the result to LoadedWorld, and each test asserts its result() is 0 before using
// the world.
std::string ShapesWorld() {
  RoomsSpec spec;
  spec.definitions = kShapes;
  return RoomsWorld(spec);
}

// State shared between a sweep and its two callbacks, passed through the user pointer.
// filterAnswer is what the filter returns for every actor; under the default 0xE02 the tests
// expect both an actor's volume and its part to be met.
struct Record {
  std::vector<R3xContact> contacts;
  int filterCalls = 0;
  std::uint32_t filterAnswer = 0xE02;
};

// Counts each time the sweep asks about an actor, which lets tests show an actor is asked about
// once per sweep. It returns the record's chosen answer whatever the actor.
std::uint32_t RecordingFilter(R3xActor*, void* user) {
  auto* record = static_cast<Record*>(user);
  ++record->filterCalls;
  return record->filterAnswer;
}

// Passes everything but solid obstacles, recording every contact reported.
std::int32_t RecordingHit(R3xContact* contact, void* user, std::int32_t* pass,
                          std::int32_t* remaining, float* backoff) {
  // Keeps a copy of each contact in report order, and tests index into that order. The backoff of
  // 0 lets a stop land exactly on the contact, as in the free-list test where the stop is 18
  // rather than 18 less 0.001.
  static_cast<Record*>(user)->contacts.push_back(*contact);
  *pass = 1;
  *remaining = 1;
  *backoff = 0.0f;
  return 0;
}

// Drops wall and portal contacts but keeps the original order, so index 0 is the first object met.
std::vector<R3xContact> ObjectContacts(const Record& record) {
  std::vector<R3xContact> objects;
  for (const R3xContact& contact : record.contacts) {
    if (contact.contactClass == R3X_CONTACT_OBJECT) {
      objects.push_back(contact);
    }
  }
  return objects;
}

// Each test gets a fresh world, a sphere volume of radius 1 used as the default moving shape, and
// one sweep query that holds the contacts of the latest sweep.
class SweepObjects : public ::testing::Test {
 protected:
  SweepObjects()
      : loaded_(ShapesWorld()),
        sphere_(r3xCreateSphereVolume(1.0f)),
        query_(r3xCreateSweepQuery()) {}
  // Releases only the query and the fixture's sphere; actors made by Make are not destroyed here.
  ~SweepObjects() override {
    r3xDestroySweepQuery(query_);
    r3xFreeVolumeRecord(Volume(sphere_));
  }

  R3xWorld* World() const { return loaded_.world(); }
  static R3xVolume* Volume(void* volume) { return static_cast<R3xVolume*>(volume); }
  R3xActorDef* Definition(const char* tag) const {
    return reinterpret_cast<R3xActorDef*>(r3xFindTag(World(), tag));
  }
  // Any tag that is not a polyhedron definition is read as a sphere-list definition, so only
  // "cube" and "pair" are passed. Each call for the same tag returns that definition's default
  // instance.
  R3xVolume* Shape(const char* tag) const {
    R3xObjectHeader* found = r3xFindTag(World(), tag);
    if (found->type == R3X_TYPE_POLYHEDRON_DEF) {
      return Volume(reinterpret_cast<R3xPolyhedronDef*>(found)->defaultInstance);
    }
    return Volume(reinterpret_cast<R3xSphereListDef*>(found)->defaultInstance);
  }
  // Places an actor of the given definition at (x, y, 0) with the given volume, bounding radius
  // and scale. A null result is recorded as a failure but still returned, so callers can assert on
  // it.
  R3xActor* Make(const char* definition, R3xVolume* volume, float x, float y, float radius,
                 float scale = 1.0f) {
    const R3xPlacement at{x, y, 0.0f, 0.0f, 0.0f, 0.0f, 0};
    R3xActor* actor = r3xCreateActor(World(), Definition(definition), nullptr, &at, volume, nullptr,
                                     scale, radius, 0);
    EXPECT_NE(actor, nullptr);
    return actor;
  }
  // A free sphere of radius 1 swept to the target, recording.
  std::int32_t Sweep(const std::vector<float>& from, const std::vector<float>& to, Record* record,
                     R3xVolume* volume = nullptr) {
    // The placement is stored in the fixture because the sweep takes it by pointer. Every Sweep
    // resets it to the start point with region -1, and stop_ receives where the sweep ends.
    placement_ = {from[0], from[1], from[2], 0.0f, 0.0f, 0.0f, -1};
    return r3xSweepActor(World(), nullptr, volume != nullptr ? volume : Volume(sphere_), 1.0f,
                         &placement_, to.data(), nullptr, 0.0f, 0, 0, RecordingFilter, RecordingHit,
                         query_, record, stop_, &remaining_, 1);
  }

  LoadedWorld loaded_;
  R3xSphereVolume* sphere_;
  R3xSweepQuery* query_;
  // Reused by Sweep and by tests that call the sweep functions directly; the against-list test
  // reads its region back afterwards.
  R3xPlacement placement_{};
  // End point of the latest sweep, as x, y, z.
  float stop_[3] = {};
  // Starts at -1 so a test can tell whether a sweep wrote the remaining distance.
  float remaining_ = -1.0f;
};

TEST_F(SweepObjects, FilterBitsChooseTheVolumeAndThePart) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xSphereVolume* ball = r3xCreateSphereVolume(1.0f);
  R3xActor* actor = Make("carrier", Volume(ball), 15.0f, 5.0f, 1.0f);
  r3xFreeVolumeRecord(Volume(ball));
  ASSERT_NE(actor, nullptr);
  R3xObjectHeader* part = r3xGetActorPart(actor, 0, 0);
  struct Case {
    std::uint32_t answer;
    bool volume;
    bool part;
  };
  for (const Case& c :
       {Case{0x100, false, false}, Case{0x700, false, false}, Case{0x200, true, false},
        Case{0x400, false, true}, Case{0x800, false, false}, Case{0xE02, true, true}}) {
    Record record;
    record.filterAnswer = c.answer;
    ASSERT_EQ(Sweep({5, 5, 0}, {35, 5, 0}, &record), 0);
    EXPECT_EQ(record.filterCalls, 1) << std::hex << c.answer;
    const std::vector<R3xContact> objects = ObjectContacts(record);
    // The bools add as 0 or 1, so the expected count is 0, 1 or 2; when both are met, the earlier
    // volume contact comes first and the part is last.
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(c.volume) + c.part) << std::hex << c.answer;
    if (c.volume) {
      EXPECT_EQ(objects[0].target, actor);
      EXPECT_EQ(objects[0].obstacle, nullptr);
      EXPECT_EQ(objects[0].kind, R3X_OBSTACLE_XYZ_VERTEX);
      EXPECT_FLOAT_EQ(objects[0].time, 8.0f);
      // passable is read from the copy RecordingHit takes before it sets its own pass flag, so it
      // shows the obstacle as the sweep reported it.
      EXPECT_EQ(objects[0].passable, 0);
    }
    if (c.part) {
      const R3xContact& contact = objects.back();
      EXPECT_EQ(contact.target, actor);
      EXPECT_EQ(contact.obstacle, part);
      EXPECT_FLOAT_EQ(contact.time, 8.5f);
    }
  }
}

// With no filter, hit callback or user, the sweep stops at the first actor. The centre halts where
// the spheres touch, x = 13, backed off 0.001 along the path, and the query's stop contact names
// the actor.
TEST_F(SweepObjects, DefaultCallbacksStopBeforeAnActor) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xSphereVolume* ball = r3xCreateSphereVolume(1.0f);
  R3xActor* actor = Make("plain", Volume(ball), 15.0f, 5.0f, 1.0f);
  r3xFreeVolumeRecord(Volume(ball));
  ASSERT_NE(actor, nullptr);
  placement_ = {5, 5, 0, 0, 0, 0, -1};
  const float target[3] = {35, 5, 0};
  ASSERT_EQ(r3xSweepActor(World(), nullptr, Volume(sphere_), 1.0f, &placement_, target, nullptr,
                          0.0f, 0, 0, nullptr, nullptr, query_, nullptr, stop_, nullptr, 0),
            0);
  EXPECT_NEAR(stop_[0], 13.0f - 0.001f, 1e-4f);
  ASSERT_NE(r3xGetSweepContacts(query_)->stopContact, nullptr);
  EXPECT_EQ(r3xGetSweepContacts(query_)->stopContact->target, actor);
}

// x = 10 is the portal between the rooms, so an actor of radius 1 there reaches both sides, though
// the test asserts only that it has at least one region. The filter is still asked once and one
// contact is reported.
TEST_F(SweepObjects, AnActorLinkedIntoTwoRegionsIsTestedOnce) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xSphereVolume* ball = r3xCreateSphereVolume(1.0f);
  R3xActor* actor = Make("plain", Volume(ball), 10.0f, 5.0f, 1.0f);
  r3xFreeVolumeRecord(Volume(ball));
  ASSERT_NE(actor, nullptr);
  ASSERT_GE(actor->regionCount, 1u);
  Record record;
  ASSERT_EQ(Sweep({2, 5, 0}, {35, 5, 0}, &record), 0);
  EXPECT_EQ(record.filterCalls, 1);
  EXPECT_EQ(ObjectContacts(record).size(), 1u);
}

// The cube at 15 has its face at x = 14, reached with the centre at 13, time 8. A face contact is
// reported as a polygon with no parent geometry.
TEST_F(SweepObjects, APolyhedronIsMetOnAFaceOrOnAFaceEdge) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xActor* actor = Make("plain", Shape("cube"), 15.0f, 5.0f, 1.7321f);
  ASSERT_NE(actor, nullptr);
  Record face;
  ASSERT_EQ(Sweep({5, 5, 0}, {35, 5, 0}, &face), 0);
  std::vector<R3xContact> objects = ObjectContacts(face);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].kind, R3X_OBSTACLE_EDGEPOLYGON);
  EXPECT_EQ(objects[0].parentGeometry, nullptr);
  EXPECT_NEAR(objects[0].time, 8.0f, 1e-4f);
  // Beside the face: the edge at x = 14, y = 6, reached when the centre is 0.5 from it across.
  Record edge;
  ASSERT_EQ(Sweep({5, 6.5f, 0}, {35, 6.5f, 0}, &edge), 0);
  objects = ObjectContacts(edge);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].kind, R3X_OBSTACLE_XYZ_EDGE);
  // An edge contact carries the edge as its geometry and a non-null parent geometry. The centre is
  // 1 from the edge when it is sqrt(1 - 0.5^2) = 0.866 short of x = 14, giving time 9 - 0.866.
  ASSERT_NE(objects[0].parentGeometry, nullptr);
  EXPECT_EQ(static_cast<R3xXYZEdge*>(objects[0].geometry)->type, R3X_TYPE_XYZ_EDGE);
  EXPECT_NEAR(objects[0].time, 9.0f - 0.8660254f, 1e-3f);
}

// The pair placed at 15 has members at 14 and 16. The nearer one, at offset -1, is met when the
// moving centre is 2 from it, at x = 12, time 7. The reported point's x equals that offset (-1),
// not the member's world x of 14.
TEST_F(SweepObjects, ASphereListIsMetAtItsEarliestMember) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xActor* actor = Make("plain", Shape("pair"), 15.0f, 5.0f, 2.0f);
  ASSERT_NE(actor, nullptr);
  Record record;
  ASSERT_EQ(Sweep({5, 5, 0}, {35, 5, 0}, &record), 0);
  const std::vector<R3xContact> objects = ObjectContacts(record);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].kind, R3X_OBSTACLE_XYZ_VERTEX);
  EXPECT_FLOAT_EQ(objects[0].point.x, -1.0f);
  EXPECT_NEAR(objects[0].time, 7.0f, 1e-4f);
}

// A sphere volume is met only where the sphere of the whole list, enlarged by its radius, meets
// it ahead of the list's origin: the actor behind is passed even though the rear member (-1)
// overlaps it.
TEST_F(SweepObjects, ASphereListMeetsASphereVolumeOnlyAheadOfItsOrigin) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xSphereVolume* ball = r3xCreateSphereVolume(1.0f);
  R3xActor* behind = Make("plain", Volume(ball), 4.5f, 5.0f, 1.0f);
  R3xActor* ahead = Make("plain", Volume(ball), 12.0f, 5.0f, 1.0f);
  r3xFreeVolumeRecord(Volume(ball));
  ASSERT_TRUE(behind != nullptr && ahead != nullptr);
  Record record;
  ASSERT_EQ(Sweep({5, 5, 0}, {15, 5, 0}, &record, Shape("pair")), 0);
  EXPECT_EQ(record.filterCalls, 1);
  const std::vector<R3xContact> objects = ObjectContacts(record);
  ASSERT_EQ(objects.size(), 1u);
  // The front member, at centre + 1, touches the actor at 12 when it reaches 10, with the list's
  // centre at 9, time 4; memberIndex 0 names that member.
  EXPECT_EQ(objects[0].target, ahead);
  EXPECT_EQ(objects[0].memberIndex, 0);
  EXPECT_NEAR(objects[0].time, 4.0f, 1e-4f);
}

// With the no-collision volume only the gem part can be met, touched at x = 13.5, time 8.5, as in
// the filter-bit test.
TEST_F(SweepObjects, AnActorWithoutCollisionIsMetOnlyThroughItsPart) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xActor* actor = Make("carrier", r3xNoCollisionVolume(), 15.0f, 5.0f, 1.0f);
  ASSERT_NE(actor, nullptr);
  Record record;
  ASSERT_EQ(Sweep({5, 5, 0}, {35, 5, 0}, &record), 0);
  const std::vector<R3xContact> objects = ObjectContacts(record);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].obstacle, r3xGetActorPart(actor, 0, 0));
  EXPECT_FLOAT_EQ(objects[0].time, 8.5f);
}

TEST_F(SweepObjects, APartsSphereVolumeTakesTheFilterBitsAsItsTestOptions) {
  ASSERT_EQ(loaded_.result(), 0);
  // The gem (0.5) stands 1.2 to the side of the path, 10 ahead of its start: without exact times
  // the estimate, 10 - 1.5, falls within the 9 swept; the exact touch at 10 - 0.9 does not.
  R3xActor* actor = Make("carrier", r3xNoCollisionVolume(), 15.0f, 6.2f, 1.0f);
  ASSERT_NE(actor, nullptr);
  struct Case {
    std::uint32_t answer;
    bool met;
  };
  // The exact touch uses sqrt(1.5^2 - 1.2^2) = 0.9, landing at x = 14.1, past the end at 14.
  // Either way the filter is asked exactly once.
  for (const Case& c : {Case{0x400, true}, Case{0x400 | R3X_SWEEP_EXACT, false}}) {
    Record record;
    record.filterAnswer = c.answer;
    ASSERT_EQ(Sweep({5, 5, 0}, {14, 5, 0}, &record), 0);
    EXPECT_EQ(record.filterCalls, 1) << std::hex << c.answer;
    const std::vector<R3xContact> objects = ObjectContacts(record);
    ASSERT_EQ(objects.size(), c.met ? 1u : 0u) << std::hex << c.answer;
    if (c.met) {
      EXPECT_EQ(objects[0].obstacle, r3xGetActorPart(actor, 0, 0));
      EXPECT_FLOAT_EQ(objects[0].time, 8.5f);
    }
  }
}

// Each start point overlaps one actor without moving. It is 1.5 from the sphere's centre (within
// 2), 0.5 from the cube's face x = 6, or about 1.80 from both pair members at (4, 7) and (6, 7). A
// zero-length sweep reports such an overlap at time exactly 0.
TEST_F(SweepObjects, ZeroLengthSweepsFindEveryVolumeKindAtTimeZero) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xSphereVolume* ball = r3xCreateSphereVolume(1.0f);
  R3xActor* sphere = Make("plain", Volume(ball), 3.0f, 3.0f, 1.0f);
  r3xFreeVolumeRecord(Volume(ball));
  R3xActor* cube = Make("plain", Shape("cube"), 7.0f, 3.0f, 1.7321f);
  R3xActor* pair = Make("plain", Shape("pair"), 5.0f, 7.0f, 2.0f);
  ASSERT_TRUE(sphere != nullptr && cube != nullptr && pair != nullptr);
  struct Case {
    float x;
    float y;
    R3xActor* actor;
    std::int32_t kind;
  };
  for (const Case& c : {Case{4.5f, 3.0f, sphere, R3X_OBSTACLE_XYZ_VERTEX},
                        Case{5.5f, 3.0f, cube, R3X_OBSTACLE_EDGEPOLYGON},
                        Case{5.0f, 5.5f, pair, R3X_OBSTACLE_XYZ_VERTEX}}) {
    Record record;
    ASSERT_EQ(Sweep({c.x, c.y, 0}, {c.x, c.y, 0}, &record), 0);
    const std::vector<R3xContact> objects = ObjectContacts(record);
    ASSERT_EQ(objects.size(), 1u) << c.x << " " << c.y;
    EXPECT_EQ(objects[0].target, c.actor);
    EXPECT_EQ(objects[0].kind, c.kind);
    EXPECT_EQ(objects[0].time, 0.0f);
  }
}

// At rest across the portal x = 10, the list's front member (0, at 10.5) overlaps both sides of
// the portal and its rear member (1, at 8.5) the sphere at 7. The obstacle tests name no member:
// the west room's portal carries the 0 that every sweep starts with, the east room's (tested
// after the west room's actors) the 1 that the sphere's test left.
TEST_F(SweepObjects, AListAtRestNamesTheMemberOnlyInObjectContacts) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xSphereVolume* ball = r3xCreateSphereVolume(1.0f);
  R3xActor* actor = Make("plain", Volume(ball), 7.0f, 5.0f, 1.0f);
  r3xFreeVolumeRecord(Volume(ball));
  ASSERT_NE(actor, nullptr);
  Record record;
  ASSERT_EQ(Sweep({9.5f, 5, 0}, {9.5f, 5, 0}, &record, Shape("pair")), 0);
  // All contacts are checked, not only object contacts: the two portal contacts come before and
  // after the actor's in report order.
  ASSERT_EQ(record.contacts.size(), 3u);
  const R3xContact& west = record.contacts[0];
  const R3xContact& sphere = record.contacts[1];
  const R3xContact& east = record.contacts[2];
  EXPECT_EQ(west.target, r3xGetRegion(World(), 0));
  EXPECT_EQ(west.memberIndex, 0);
  EXPECT_EQ(sphere.target, actor);
  EXPECT_EQ(sphere.memberIndex, 1);
  EXPECT_EQ(east.target, r3xGetRegion(World(), 1));
  EXPECT_EQ(east.memberIndex, 1);
}

// Passing the actor with no volume, placement or target sweeps its own list from where it stands,
// along direction, for distance 10. With the default filter it meets itself at time 0, so the stop
// is its own x of 5 and all 10 remain.
TEST_F(SweepObjects, AnActorSweepingItsOwnSphereListMeetsItselfAtOnce) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xActor* actor = Make("plain", Shape("pair"), 5.0f, 5.0f, 2.0f);
  ASSERT_NE(actor, nullptr);
  const float direction[3] = {1, 0, 0};
  float remaining = -1.0f;
  ASSERT_EQ(r3xSweepActor(World(), actor, nullptr, 0.0f, nullptr, nullptr, direction, 10.0f, 0, 0,
                          nullptr, nullptr, query_, nullptr, stop_, &remaining, 1),
            0);
  const R3xContact* stop = r3xGetSweepContacts(query_)->stopContact;
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->target, actor);
  EXPECT_EQ(stop->time, 0.0f);
  EXPECT_FLOAT_EQ(stop_[0], 5.0f);
  EXPECT_FLOAT_EQ(remaining, 10.0f);
  // Put back where it was, still holding its list.
  EXPECT_FLOAT_EQ(actor->placement.x, 5.0f);
  EXPECT_EQ(reinterpret_cast<R3xSphereList*>(actor->volume)->owner, actor);
}

// The recording filter answers 0xE02 for the mover itself, so its list and its gem are both
// reported at time 0, in either order, each with member 0.
TEST_F(SweepObjects, TheMoversOwnVolumeAndPartAreMetAtOnceWhenTheFilterAsks) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xActor* actor = Make("carrier", Shape("pair"), 5.0f, 5.0f, 2.0f);
  ASSERT_NE(actor, nullptr);
  const float direction[3] = {1, 0, 0};
  Record record;
  ASSERT_EQ(r3xSweepActor(World(), actor, nullptr, 0.0f, nullptr, nullptr, direction, 10.0f, 0, 0,
                          RecordingFilter, RecordingHit, query_, &record, stop_, nullptr, 0),
            0);
  const std::vector<R3xContact> objects = ObjectContacts(record);
  ASSERT_EQ(objects.size(), 2u);
  for (const R3xContact& contact : objects) {
    EXPECT_EQ(contact.target, actor);
    EXPECT_EQ(contact.time, 0.0f);
    EXPECT_EQ(contact.memberIndex, 0);
  }
  // Whichever contact has a non-null obstacle is the part; the other is the volume, whose obstacle
  // is null.
  EXPECT_EQ(objects[0].obstacle == nullptr ? objects[1].obstacle : objects[0].obstacle,
            r3xGetActorPart(actor, 0, 0));
}

// An actor's volume and size in the sign cases: a shape of the world (a polyhedron or sphere
// list), a sphere volume of the radius, or with neither the no-collision volume.
struct Sizes {
  // Radius of a sphere volume to create for the actor, or 0 to create none.
  float sphereRadius;
  // Bounding radius passed to Make.
  float radius;
  // Scale passed to Make; a negative value mirrors the actor.
  float scale;
};

// One row of the sign test: a trace name, the actor definition tag, an optional world shape tag,
// and the sizes.
struct SignCase {
  const char* name;
  const char* definition;
  const char* shape;
  Sizes sizes;
};

// What a sweep meets of the actor: its first object contact.
struct Met {
  // Number of object contacts; 0 means the actor was passed.
  std::size_t count = 0;
  // Stays -1 when nothing is met, so two empty results compare equal.
  float time = -1.0f;
  std::int32_t kind = 0;
  // True when the first object contact is the part rather than the volume.
  bool part = false;
};

Met FirstMet(const Record& record) {
  const std::vector<R3xContact> objects = ObjectContacts(record);
  Met met;
  met.count = objects.size();
  if (!objects.empty()) {
    met.time = objects[0].time;
    met.kind = objects[0].kind;
    met.part = objects[0].obstacle != nullptr;
  }
  return met;
}

// Compares a sweep's result for the signed sizes with the result for their magnitudes, field by
// field, under a trace naming the sweep.
void ExpectSameMet(const Met& given, const Met& positive, const char* sweep) {
  SCOPED_TRACE(sweep);
  EXPECT_EQ(given.count, positive.count);
  EXPECT_NEAR(given.time, positive.time, 1e-4f);
  EXPECT_EQ(given.kind, positive.kind);
  EXPECT_EQ(given.part, positive.part);
}

// A mirrored actor (a negative scale) or a negative radius collides as the actor of the same
// magnitudes: a sweep through it and a sphere at rest in it meet it as they meet that actor, and
// a sweep elsewhere in its regions passes it without failing.
TEST_F(SweepObjects, AMirroredActorOrANegativeRadiusCollidesAsItsMagnitude) {
  ASSERT_EQ(loaded_.result(), 0);
  const SignCase cases[] = {
      {"mirrored cube", "plain", "cube", {0.0f, 1.7321f, -1.0f}},
      {"mirrored cube of half size", "plain", "cube", {0.0f, 1.7321f, -0.5f}},
      {"mirrored sphere list", "plain", "pair", {0.0f, 2.0f, -1.0f}},
      {"sphere volume of negative radius", "plain", nullptr, {-1.0f, 1.0f, 1.0f}},
      {"mirrored sphere volume", "plain", nullptr, {1.0f, 1.0f, -1.0f}},
      {"mirrored actor shown by its part", "carrier", nullptr, {0.0f, 1.0f, -1.0f}},
      {"part shown with a negative bounding radius", "carrier", nullptr, {0.0f, -1.0f, 1.0f}},
  };
  struct Sweeps {
    Met through;
    Met atRest;
    Met elsewhere;
  };
  // Builds the actor, runs three sweeps, then destroys it so the next call starts from an empty
  // spot. through crosses the actor at y = 5, and atRest sits at 14.5, inside it. elsewhere runs
  // at y = 9, 4 from the actor's centre, beyond the moving radius 1 plus any bounding radius in
  // the table (at most 2).
  const auto sweepsAt = [&](const SignCase& c, const Sizes& sizes) {
    R3xSphereVolume* ball =
        sizes.sphereRadius != 0.0f ? r3xCreateSphereVolume(sizes.sphereRadius) : nullptr;
    R3xVolume* volume = c.shape != nullptr ? Shape(c.shape)
                        : ball != nullptr  ? Volume(ball)
                                           : r3xNoCollisionVolume();
    R3xActor* actor = Make(c.definition, volume, 15.0f, 5.0f, sizes.radius, sizes.scale);
    r3xFreeVolumeRecord(Volume(ball));
    Record through;
    Record atRest;
    Record elsewhere;
    EXPECT_EQ(Sweep({5, 5, 0}, {35, 5, 0}, &through), 0);
    EXPECT_EQ(Sweep({14.5f, 5, 0}, {14.5f, 5, 0}, &atRest), 0);
    EXPECT_EQ(Sweep({11, 9, 0}, {19, 9, 0}, &elsewhere), 0);
    if (actor != nullptr) {
      r3xDestroyActor(World(), actor);
    }
    return Sweeps{FirstMet(through), FirstMet(atRest), FirstMet(elsewhere)};
  };
  for (const SignCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Sweeps given = sweepsAt(c, c.sizes);
    // The magnitudes are expected to meet once through, once at rest and never elsewhere. The
    // signed actor must match them in count, time, kind and part.
    const Sweeps positive = sweepsAt(
        c, {std::fabs(c.sizes.sphereRadius), std::fabs(c.sizes.radius), std::fabs(c.sizes.scale)});
    EXPECT_EQ(positive.through.count, 1u);
    EXPECT_EQ(positive.atRest.count, 1u);
    EXPECT_EQ(positive.elsewhere.count, 0u);
    ExpectSameMet(given.through, positive.through, "through");
    ExpectSameMet(given.atRest, positive.atRest, "at rest");
    ExpectSameMet(given.elsewhere, positive.elsewhere, "elsewhere");
  }
}

// A world file's mirrored cube beside the portal x = 10 (in the east room, within its bounding
// radius of the west one) and a sphere of negative radius in the west room.
TEST(SweepLoadedObjects, AWorldFilesMirroredActorsAreMetAndPassedAsTheirShapes) {
  RoomsSpec spec;
  spec.definitions = std::string(kShapes) +
                     "ACTORINST 1 DEFINITION plain TAG mirrored LOCATION 2 10.5 2.5 0.0 0 0 0 "
                     "POLYHEDRON DEFINITION cube ENDPOLYHEDRON BOUNDINGRADIUS 1.7321 "
                     "SCALEFACTOR -1.0 ENDACTORINST 1\n"
                     "ACTORINST 2 DEFINITION plain TAG negative LOCATION 1 5.0 7.5 0.0 0 0 0 "
                     "SPHERE -1.0 BOUNDINGRADIUS 1.0 SCALEFACTOR 1.0 ENDACTORINST 2\n";
  // Here the world file, not Make, gives the negative scale and the negative sphere radius.
  const LoadedWorld loaded(RoomsWorld(spec));
  ASSERT_EQ(loaded.result(), 0);
  const auto* mirrored = reinterpret_cast<const R3xActor*>(r3xFindTag(loaded.world(), "mirrored"));
  const auto* negative = reinterpret_cast<const R3xActor*>(r3xFindTag(loaded.world(), "negative"));
  ASSERT_TRUE(mirrored != nullptr && negative != nullptr);
  ASSERT_EQ(mirrored->scale, -1.0f);
  // Using a stateless lambda's type as the deleter needs C++20, which allows lambdas in decltype.
  // Both unique_ptrs free their objects when the test ends, including after a failed ASSERT.
  const std::unique_ptr<R3xSphereVolume, decltype([](R3xSphereVolume* volume) {
                          r3xFreeVolumeRecord(reinterpret_cast<R3xVolume*>(volume));
                        })>
      sphere(r3xCreateSphereVolume(1.0f));
  const std::unique_ptr<R3xSweepQuery, decltype(&r3xDestroySweepQuery)> query(r3xCreateSweepQuery(),
                                                                              r3xDestroySweepQuery);
  struct Case {
    const char* name;
    float from[3];
    float to[3];
    const R3xActor* met;
    float time;
  };
  // With the magnitude of its scale, the cube at 10.5 spans x 9.5 to 11.5. From 18 the centre
  // reaches 12.5 after 5.5. The sphere at x = 5 is met when the centres are 2 apart, at x = 3,
  // after 2. The short sweep ends with its front at 9.4.
  const Case cases[] = {
      // Within the east room only: the cube's face x = 11.5 is touched 5.5 along.
      {"at the cube from the east", {18, 2.5f, 0}, {12, 2.5f, 0}, mirrored, 5.5f},
      {"at the sphere", {1, 7.5f, 0}, {9, 7.5f, 0}, negative, 2.0f},
      // Through the cube's bounding sphere in the west room, short of its face x = 9.5.
      {"short of the cube", {1, 2.5f, 0}, {8.4f, 2.5f, 0}, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R3xPlacement placement{c.from[0], c.from[1], c.from[2], 0.0f, 0.0f, 0.0f, -1};
    Record record;
    float stop[3] = {};
    ASSERT_EQ(r3xSweepActor(loaded.world(), nullptr, reinterpret_cast<R3xVolume*>(sphere.get()),
                            1.0f, &placement, c.to, nullptr, 0.0f, 0, 0, RecordingFilter,
                            RecordingHit, query.get(), &record, stop, nullptr, 0),
              0);
    const std::vector<R3xContact> objects = ObjectContacts(record);
    ASSERT_EQ(objects.size(), c.met != nullptr ? 1u : 0u);
    if (c.met != nullptr) {
      EXPECT_EQ(objects[0].target, c.met);
      EXPECT_NEAR(objects[0].time, c.time, 1e-4f);
    }
  }
}

// Makes the sweep ignore the actor passed as user, here the mover itself, and answers 0xE02 for
// every other actor.
std::uint32_t IgnoreUser(R3xActor* actor, void* user) {
  return actor == user ? R3X_SWEEP_IGNORE : 0xE02;
}

// With the mover ignored, the pair sweeps 20 from its centre at 5 and stops after 13. The stop is
// backed off 0.001, so 20 - 13 + 0.001 = 7.001 remains. The actor itself is put back at 5.
TEST_F(SweepObjects, ASphereListSweepStopsAtItsFirstMemberAndReportsTheRemainingDistance) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xActor* actor = Make("plain", Shape("pair"), 5.0f, 5.0f, 2.0f);
  ASSERT_NE(actor, nullptr);
  const float direction[3] = {1, 0, 0};
  float remaining = -1.0f;
  ASSERT_EQ(r3xSweepActor(World(), actor, nullptr, 0.0f, nullptr, nullptr, direction, 20.0f, 0, 0,
                          IgnoreUser, nullptr, query_, actor, stop_, &remaining, 1),
            0);
  const R3xContact* stop = r3xGetSweepContacts(query_)->stopContact;
  ASSERT_NE(stop, nullptr);
  // The front member (0, at +1) reaches the east wall when the list's centre is at 18.
  EXPECT_EQ(stop->kind, R3X_OBSTACLE_XY_LINE);
  EXPECT_EQ(stop->memberIndex, 0);
  EXPECT_NEAR(stop->time, 13.0f, 1e-4f);
  EXPECT_NEAR(stop_[0], 18.0f - 0.001f, 1e-4f);
  EXPECT_NEAR(remaining, 7.001f, 1e-4f);
  EXPECT_FLOAT_EQ(actor->placement.x, 5.0f);
}

// The list is the definition's default instance with no owner. A free sweep must leave it
// ownerless, and RecordingHit's zero backoff stops it exactly at 18, with the last contact on
// member 0, the front.
TEST_F(SweepObjects, AFreeSphereListSweepsOnATemporaryActorAndLeavesNoOwner) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xSphereList* list = reinterpret_cast<R3xSphereList*>(Shape("pair"));
  Record record;
  ASSERT_EQ(Sweep({5, 5, 0}, {35, 5, 0}, &record, Volume(list)), 0);
  EXPECT_EQ(list->owner, nullptr);
  ASSERT_FALSE(record.contacts.empty());
  EXPECT_NEAR(stop_[0], 18.0f, 1e-4f);
  EXPECT_EQ(record.contacts.back().memberIndex, 0);
  // Without memory for the temporary actor the sweep fails.
  test_support::FailingMemory failing(0);
  // The owner stays null even when the sweep fails.
  EXPECT_EQ(Sweep({5, 5, 0}, {35, 5, 0}, &record, Volume(list)), R3X_ERR_FAILED);
  EXPECT_EQ(list->owner, nullptr);
}

// Only the actors in listed are tested, so the unlisted actor at 9, squarely in the path, is
// passed. The listed one at 15 stops the centre at 13 less the 0.001 backoff.
TEST_F(SweepObjects, ASweepAgainstAListMeetsOnlyTheListedActors) {
  ASSERT_EQ(loaded_.result(), 0);
  R3xSphereVolume* ball = r3xCreateSphereVolume(1.0f);
  R3xActor* near = Make("plain", Volume(ball), 9.0f, 5.0f, 1.0f);
  R3xActor* far = Make("plain", Volume(ball), 15.0f, 5.0f, 1.0f);
  r3xFreeVolumeRecord(Volume(ball));
  ASSERT_TRUE(near != nullptr && far != nullptr);
  R3xActor* const listed[] = {far};
  placement_ = {5, 5, 0, 0, 0, 0, 77};
  const float target[3] = {35, 5, 0};
  ASSERT_EQ(r3xSweepActorAgainstList(World(), nullptr, Volume(sphere_), 1.0f, &placement_, target,
                                     nullptr, 0.0f, 0, nullptr, nullptr, query_, nullptr, stop_,
                                     &remaining_, 1, 1, listed),
            0);
  const R3xContactList* list = r3xGetSweepContacts(query_);
  ASSERT_EQ(list->count, 1u);
  EXPECT_EQ(list->stopContact->target, far);
  EXPECT_NEAR(stop_[0], 13.0f - 0.001f, 1e-4f);
  // No region is looked at: the placement's region word stays.
  EXPECT_EQ(placement_.region, 77);
  // Past every listed actor: the end, and nothing remaining.
  const float away[3] = {5, 9, 0};
  remaining_ = -1.0f;
  ASSERT_EQ(r3xSweepActorAgainstList(World(), nullptr, Volume(sphere_), 1.0f, &placement_, away,
                                     nullptr, 0.0f, 0, nullptr, nullptr, query_, nullptr, stop_,
                                     &remaining_, 1, 1, listed),
            0);
  // The query is reused, and its count now holds only the second sweep's contacts.
  EXPECT_EQ(list->count, 0u);
  EXPECT_FLOAT_EQ(stop_[1], 9.0f);
  EXPECT_EQ(remaining_, 0.0f);
}

}  // namespace
}  // namespace sweep_test
