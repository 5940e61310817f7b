/*
 * Exercises the engine's tag dictionary, a linear-hashing table from object tags to object
 * headers, through its add, find, remove and rename calls and by reading its internal fields
 * directly. Each test gets a fresh world whose dictionary starts with sixteen home chains. The
 * fixture's add helper enters a record and checks that it was flagged as entered. expectConsistent
 * re-derives each entry's home from its key to check the split state after a run of changes.
 * FailingMemory injects allocation failures to check that a failed split, insertion or creation
 * leaves the table usable and its counts exact.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/string_copy.h"
#include "engine/core/tag_dictionary_internal.h"
#include "engine/r3x.h"
#include "test_records.h"
#include "tests/support/failing_memory.h"

namespace {

class TagDictionaryTest : public ::testing::Test {
 protected:
  // The world comes from the member initializer below and is destroyed here, so no dictionary
  // state carries from one test into the next.
  void TearDown() override { r3xDestroyWorld(world_); }

  // The tag is streamed into the failure message, so a bad insertion among many names itself. The
  // record is returned even when the flag check fails, so the caller goes on.
  TestRecord* add(const std::string& tag) {
    TestRecord* record = makeRecord(world_, R3X_TYPE_ACTOR, tag.c_str());
    EXPECT_NE(record, nullptr);
    EXPECT_NE(record->header.flags & R3X_FLAG_IN_DICTIONARY, 0u) << tag;
    return record;
  }

  // Walks every home chain: each entry sits in its home chain, buckets are packed and none
  // is empty, and the counts agree.
  void expectConsistent() {
    const R3xTagDictionary* d = world_->dictionary;
    std::uint32_t entries = 0;
    std::uint32_t buckets = 0;
    for (std::uint32_t home = 0; home < d->indexSize; ++home) {
      for (std::uint32_t id = d->index[home]; id != R3X_TAG_NONE;) {
        // Bucket ids split into a page and a slot in a page of 32 buckets: id 37, for example, is
        // bucket 5 of page 1.
        const R3xTagBucket& bucket = d->pages[id / 32]->buckets[id % 32];
        ++buckets;
        EXPECT_EQ(bucket.home, home);
        // The first entry of a chained bucket must be in use, so a bucket emptied by removals has
        // to leave its chain rather than stay in it.
        EXPECT_NE(bucket.entries[0].locator, 0u);
        for (std::uint32_t i = 0; i < R3X_TAG_BUCKET_ENTRIES; ++i) {
          const R3xTagEntry& entry = bucket.entries[i];
          // Entries are packed at the front: once an empty locator is met, every later slot in
          // that bucket must be empty too.
          if (entry.locator == 0) {
            for (std::uint32_t j = i; j < R3X_TAG_BUCKET_ENTRIES; ++j) {
              EXPECT_EQ(bucket.entries[j].locator, 0u);
            }
            break;
          }
          ++entries;
          // A home below splitPointer has already been split, so the high mask decides. With
          // lowMask 15, highMask 31 and splitPointer 1, key 0x10 gives 0 under the low mask, which
          // is split, so its home is 0x10 & 31 = 16; key 0x13 stays in home 3.
          std::uint32_t expectedHome = entry.key & d->lowMask;
          if (expectedHome < d->splitPointer) {
            expectedHome = entry.key & d->highMask;
          }
          EXPECT_EQ(expectedHome, home) << entry.tag;
        }
        id = bucket.next;
      }
    }
    // Both totals come from the chains alone, so a bucket or entry that no chain reaches, or one
    // the dictionary's own tallies miscount, shows up here.
    EXPECT_EQ(entries, d->entryCount);
    EXPECT_EQ(buckets, d->bucketsInUse);
  }

  R3xWorld* world_ = r3xCreateWorld(nullptr, 0, nullptr);
  // Camera is not in this list, and the tests below expect a camera header to be refused as not
  // registered.
  TestTypes types_{{}, {R3X_TYPE_ACTOR, R3X_TYPE_PALETTE, R3X_TYPE_BITMAP}};
};

TEST_F(TagDictionaryTest, ANewDictionaryHasSixteenEmptyHomeBuckets) {
  const R3xTagDictionary* d = world_->dictionary;
  // With sixteen chains the masks are indexSize - 1 and 2 × indexSize - 1, which gives 15 and 31.
  EXPECT_EQ(d->indexSize, 16u);
  EXPECT_EQ(d->lowMask, 15u);
  EXPECT_EQ(d->highMask, 31u);
  EXPECT_EQ(d->pageCount, 1u);
  EXPECT_EQ(d->freeHead, 0u);
  for (std::uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(d->index[i], R3X_TAG_NONE);
  }
  EXPECT_EQ(r3xCreateTagDictionary(world_), R3X_TAG_DICTIONARY_EXISTS);
}

TEST_F(TagDictionaryTest, TheIndexGrowsOneHomeBucketAtATime) {
  const R3xTagDictionary* d = world_->dictionary;
  std::vector<TestRecord*> records;
  // 44 entries stay under the threshold trunc(16 × 2.85) = 45. The 45th entry splits home 0, adds
  // home 16 and moves splitPointer to 1.
  for (int i = 1; i <= 44; ++i) {
    records.push_back(add("OBJ" + std::to_string(i)));
  }
  EXPECT_EQ(d->indexSize, 16u);
  records.push_back(add("OBJ45"));
  EXPECT_EQ(d->indexSize, 17u);
  EXPECT_EQ(d->splitPointer, 1u);
  expectConsistent();
  // The sixteenth split (at trunc(31 x 2.85) = 88 entries) doubles the masks.
  for (int i = 46; i <= 87; ++i) {
    records.push_back(add("OBJ" + std::to_string(i)));
  }
  EXPECT_EQ(d->indexSize, 31u);
  EXPECT_EQ(d->lowMask, 15u);
  records.push_back(add("OBJ88"));
  // After sixteen splits every original home has been split, so both masks double and splitPointer
  // wraps to 0 to begin the next round.
  EXPECT_EQ(d->indexSize, 32u);
  EXPECT_EQ(d->lowMask, 31u);
  EXPECT_EQ(d->highMask, 63u);
  EXPECT_EQ(d->splitPointer, 0u);
  expectConsistent();
  // Splits move entries between chains, so every record must still be found at its new home.
  for (const TestRecord* record : records) {
    EXPECT_EQ(r3xFindTag(world_, record->header.tag), &record->header) << record->header.tag;
  }
}

TEST_F(TagDictionaryTest, AFailedSplitKeepsTheNewEntryAndTheNextInsertionSplits) {
  for (int i = 1; i <= 44; ++i) {
    add("OBJ" + std::to_string(i));
  }
  // The tag is copied before failures are injected, so that only the dictionary's own allocations
  // can fail.
  TestRecord* last = makeRecord(world_, R3X_TYPE_ACTOR, nullptr);
  last->header.tag = _r3xCopyString("OBJ45");
  {
    // The 45th entry is due to trigger a split, but allocation fails inside this scope. The
    // insertion still reports 0 and the entry stays in its current chain, with the index left at
    // 16.
    test_support::FailingMemory failing(0);
    EXPECT_EQ(r3xAddTag(world_, &last->header), 0);
  }
  EXPECT_EQ(world_->dictionary->indexSize, 16u);
  EXPECT_EQ(r3xFindTag(world_, "OBJ45"), &last->header);
  expectConsistent();
  // The count is still past the threshold, so the very next insertion performs the split that was
  // put off.
  add("OBJ46");
  EXPECT_EQ(world_->dictionary->indexSize, 17u);
  expectConsistent();
}

TEST_F(TagDictionaryTest, LookUpsAndRemovalsOfAbsentTagsAndDoubleEntries) {
  EXPECT_EQ(r3xFindTag(world_, "LIGHTDEF"), nullptr);
  EXPECT_EQ(r3xRemoveTag(world_, "LIGHTDEF"), R3X_TAG_NOT_PRESENT);
  TestRecord* record = add("LIGHTDEF");
  // Entering a header that is already entered is refused, and entryCount stays at 1.
  EXPECT_EQ(r3xAddTag(world_, &record->header), R3X_TAG_ALREADY_ENTERED);
  EXPECT_EQ(world_->dictionary->entryCount, 1u);
  ASSERT_EQ(r3xRemoveTag(world_, "LIGHTDEF"), 0);
  EXPECT_EQ(record->header.flags & R3X_FLAG_IN_DICTIONARY, 0u);
  EXPECT_EQ(r3xFindTag(world_, "LIGHTDEF"), nullptr);
  EXPECT_EQ(r3xRemoveTag(world_, "LIGHTDEF"), R3X_TAG_NOT_PRESENT);

  // These headers borrow the record's tag string and differ only in type and in the second field;
  // both are refused.
  R3xObjectHeader camera{R3X_TYPE_CAMERA, 0, record->header.tag, 0, 0};
  EXPECT_EQ(r3xAddTag(world_, &camera), R3X_TAG_NOT_REGISTERED);
  R3xObjectHeader unregistered{R3X_TYPE_PALETTE, -1, record->header.tag, 0, 0};
  EXPECT_EQ(r3xAddTag(world_, &unregistered), R3X_TAG_NOT_REGISTERED);
  // A zero-initialised world has no dictionary. Add and remove report R3X_TAG_NO_DICTIONARY, while
  // find just returns null.
  R3xWorld bare{};
  EXPECT_EQ(r3xAddTag(&bare, &record->header), R3X_TAG_NO_DICTIONARY);
  EXPECT_EQ(r3xRemoveTag(&bare, "LIGHTDEF"), R3X_TAG_NO_DICTIONARY);
  EXPECT_EQ(r3xFindTag(&bare, "LIGHTDEF"), nullptr);
}

// The typed look-up finds the object only as the type it is; as any other type, or a tag
// that nothing bears, it finds none.
TEST_F(TagDictionaryTest, TheTypedLookUpFindsATagOnlyAsItsObjectsType) {
  const std::int32_t types[] = {R3X_TYPE_ACTOR, R3X_TYPE_PALETTE, R3X_TYPE_BITMAP};
  std::vector<TestRecord*> records;
  for (const std::int32_t type : types) {
    // Each tag carries its type's number, so the three tags differ.
    records.push_back(makeRecord(world_, type, ("held_" + std::to_string(type)).c_str()));
    ASSERT_NE(records.back(), nullptr);
  }
  for (const TestRecord* record : records) {
    SCOPED_TRACE(record->header.tag);
    for (const std::int32_t wanted : types) {
      // Each record is looked up as all three types. Only its own type returns the header; the
      // other two return null.
      EXPECT_EQ(r3xFindTagOfType(world_, record->header.tag, wanted),
                wanted == record->header.type ? &record->header : nullptr)
          << wanted;
    }
  }
  EXPECT_EQ(r3xFindTagOfType(world_, "nobody", R3X_TYPE_ACTOR), nullptr);
  EXPECT_EQ(r3xFindTagOfType(world_, nullptr, R3X_TYPE_ACTOR), nullptr);
  EXPECT_EQ(r3xFindTagOfType(nullptr, "held", R3X_TYPE_ACTOR), nullptr);
}

TEST_F(TagDictionaryTest, TagsWithTheSameKeyAreToldApartByTheirText) {
  // This assertion makes sure the pair really collides, so the lookups below can only tell them
  // apart by comparing the stored text.
  ASSERT_EQ(_r3xTagKey("ABCD"), _r3xTagKey("CBAD"));
  TestRecord* abcd = add("ABCD");
  TestRecord* cbad = add("CBAD");
  EXPECT_EQ(r3xFindTag(world_, "ABCD"), &abcd->header);
  EXPECT_EQ(r3xFindTag(world_, "CBAD"), &cbad->header);
  ASSERT_EQ(r3xRemoveTag(world_, "ABCD"), 0);
  EXPECT_EQ(r3xFindTag(world_, "ABCD"), nullptr);
  EXPECT_EQ(r3xFindTag(world_, "CBAD"), &cbad->header);
}

TEST_F(TagDictionaryTest, TheKeyCountsCharactersAsSignedBytes) {
  // "\xE9" is -23: h = (-23 << 7) & 0xFFFF = 0xF480; 0xF480^2 = 0xE9844000 rotated right by 8.
  EXPECT_EQ(_r3xTagKey("\xE9"), 0x00E98440u);
  // "AB": (65 << 7) + 66 = 0x20C2; 0x20C2^2 = 0x04311304 rotated right by 8.
  EXPECT_EQ(_r3xTagKey("AB"), 0x04043113u);
}

TEST_F(TagDictionaryTest, TagsLongerThanTheEntryFieldAreCut) {
  // The entry's tag field holds 31 characters. A lookup by the whole 40-character tag or by its
  // first 31 matches, but 30 do not.
  const std::string longTag(40, 'L');
  TestRecord* record = add(longTag);
  EXPECT_EQ(r3xFindTag(world_, longTag.c_str()), &record->header);
  EXPECT_EQ(r3xFindTag(world_, longTag.substr(0, 31).c_str()), &record->header);
  EXPECT_EQ(r3xFindTag(world_, longTag.substr(0, 30).c_str()), nullptr);
  EXPECT_STREQ(record->header.tag, longTag.c_str()) << "the object keeps its whole tag";
  const R3xTagDictionary* d = world_->dictionary;
  // The single entry in an otherwise empty dictionary lands in bucket 0 of page 0.
  const R3xTagEntry& entry = d->pages[0]->buckets[0].entries[0];
  EXPECT_EQ(std::strlen(entry.tag), 31u);
  EXPECT_EQ(r3xRemoveTag(world_, longTag.c_str()), 0);
  EXPECT_EQ(d->entryCount, 0u);
}

TEST_F(TagDictionaryTest, FreedBucketsLowerTheHighWaterMarkAndReleaseTrailingPages) {
  const R3xTagDictionary* d = world_->dictionary;
  // "AB" gives key & 15 = 3. For "AC", (65 << 7) + 67 = 0x20C3, squared is 0x04315489, and rotated
  // right by 8 that is 0x89043154, so key & 15 = 4: two home chains, two buckets.
  add("AB");
  add("AC");  // another home bucket
  ASSERT_NE(_r3xTagKey("AB") & 15, _r3xTagKey("AC") & 15);
  EXPECT_EQ(d->highWater, 2u);
  // Freeing the top bucket lowers highWater instead of leaving a gap, and freeHead points at id 1
  // again. Emptying the last bucket then drops highWater to 0 and releases the only page.
  ASSERT_EQ(r3xRemoveTag(world_, "AC"), 0);
  EXPECT_EQ(d->highWater, 1u);
  EXPECT_EQ(d->bucketsInUse, 1u);
  EXPECT_EQ(d->freeHead, 1u);
  ASSERT_EQ(r3xRemoveTag(world_, "AB"), 0);
  EXPECT_EQ(d->highWater, 0u);
  EXPECT_EQ(d->pageCount, 0u);

  // Enough entries for a second page, then all of them gone again.
  std::vector<std::string> tags;
  // Tags are added until a second page of 32 buckets is needed; they are then removed newest
  // first.
  for (int i = 0; d->pageCount < 2; ++i) {
    tags.push_back("P" + std::to_string(i));
    add(tags.back());
  }
  expectConsistent();
  for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
    ASSERT_EQ(r3xRemoveTag(world_, it->c_str()), 0) << *it;
  }
  EXPECT_EQ(d->entryCount, 0u);
  EXPECT_EQ(d->bucketsInUse, 0u);
  EXPECT_EQ(d->highWater, 0u);
  EXPECT_EQ(d->pageCount, 0u);
  // The dictionary works on from nothing.
  TestRecord* again = add("AGAIN");
  EXPECT_EQ(r3xFindTag(world_, "AGAIN"), &again->header);
  EXPECT_EQ(d->pageCount, 1u);
}

TEST_F(TagDictionaryTest, RandomEntriesAndRemovalsAgreeWithAMap) {
  // The fixed seed keeps the run reproducible. About two thirds of the steps insert and one third
  // remove, over 700 possible tags, so tags are re-entered after removal and absent tags are
  // removed too.
  std::mt19937 random(1234);
  std::map<std::string, TestRecord*> model;
  std::vector<TestRecord*> unentered;
  for (int step = 0; step < 4000; ++step) {
    const std::string tag = "T" + std::to_string(random() % 700);
    const bool present = model.count(tag) != 0;
    if (random() % 3 != 0) {
      if (!present) {
        model[tag] = add(tag);
      }
    } else if (present) {
      ASSERT_EQ(r3xRemoveTag(world_, tag.c_str()), 0);
      model.erase(tag);
    } else {
      ASSERT_EQ(r3xRemoveTag(world_, tag.c_str()), R3X_TAG_NOT_PRESENT);
    }
  }
  expectConsistent();
  EXPECT_EQ(world_->dictionary->entryCount, model.size());
  // All 700 tags are checked against the map, including those never entered and those already
  // removed.
  for (int i = 0; i < 700; ++i) {
    const std::string tag = "T" + std::to_string(i);
    const auto it = model.find(tag);
    EXPECT_EQ(r3xFindTag(world_, tag.c_str()), it == model.end() ? nullptr : &it->second->header)
        << tag;
  }
}

TEST_F(TagDictionaryTest, EntriesSurviveAllocationFailuresAtAnyPointOfAnInsertion) {
  std::mt19937 random(99);
  std::vector<TestRecord*> entered;
  for (int i = 0; i < 3000; ++i) {
    TestRecord* record = makeRecord(world_, R3X_TYPE_ACTOR, nullptr);
    ASSERT_NE(record, nullptr);
    record->header.tag = _r3xCopyString(("F" + std::to_string(i)).c_str());
    std::int32_t result = 0;
    {
      // The random argument of 0, 1 or 2 varies where failures are injected across 3000
      // insertions.
      test_support::FailingMemory failing(static_cast<long>(random() % 3));
      result = r3xAddTag(world_, &record->header);
    }
    if (result == 0) {
      entered.push_back(record);
    } else {
      // A failed insertion returns -4 or -5, and the object is neither flagged nor findable; the
      // entries made earlier must all survive.
      EXPECT_TRUE(result == -4 || result == -5) << result;
      EXPECT_EQ(record->header.flags & R3X_FLAG_IN_DICTIONARY, 0u);
      EXPECT_EQ(r3xFindTag(world_, record->header.tag), nullptr);
    }
  }
  expectConsistent();
  EXPECT_EQ(world_->dictionary->entryCount, entered.size());
  for (const TestRecord* record : entered) {
    EXPECT_EQ(r3xFindTag(world_, record->header.tag), &record->header) << record->header.tag;
  }
}

TEST_F(TagDictionaryTest, CreationFailuresAreReportedByStepAndLeaveNoDictionary) {
  // Each step makes creation fail at a different point, and the result reports which one: -2 -
  // step, so -2 through -5. Each time the world is left without a dictionary.
  for (long step = 0; step < 4; ++step) {
    R3xWorld bare{};
    test_support::FailingMemory failing(step);
    EXPECT_EQ(r3xCreateTagDictionary(&bare), -2 - step);
    EXPECT_EQ(bare.dictionary, nullptr);
  }
  R3xWorld bare{};
  ASSERT_EQ(r3xCreateTagDictionary(&bare), 0);
  // Destroying the dictionary also clears the world's pointer, so the world can create one again.
  EXPECT_EQ(r3xDestroyTagDictionary(&bare), 0);
  EXPECT_EQ(bare.dictionary, nullptr);
}

TEST_F(TagDictionaryTest, SetTagRenamesAndKeepsTheDictionaryInStep) {
  TestRecord* tank = add("TANK");
  TestRecord* other = add("OTHER");
  TestRecord* loose = makeRecord(world_, R3X_TYPE_PALETTE, nullptr);

  // Renaming an entered object takes the old tag out of the dictionary and enters the new one.
  ASSERT_EQ(r3xSetTag(world_, &tank->header, "TANK2"), 0);
  EXPECT_STREQ(tank->header.tag, "TANK2");
  EXPECT_EQ(r3xFindTag(world_, "TANK"), nullptr);
  EXPECT_EQ(r3xFindTag(world_, "TANK2"), &tank->header);

  // A tag that another object holds: the object takes it but stays out of the dictionary.
  ASSERT_EQ(r3xSetTag(world_, &tank->header, "OTHER"), 0);
  EXPECT_STREQ(tank->header.tag, "OTHER");
  EXPECT_EQ(tank->header.flags & R3X_FLAG_IN_DICTIONARY, 0u);
  EXPECT_EQ(r3xFindTag(world_, "OTHER"), &other->header);
  EXPECT_EQ(r3xFindTag(world_, "TANK2"), nullptr);

  // An object outside the dictionary is renamed only.
  ASSERT_EQ(r3xSetTag(world_, &loose->header, "LOOSE"), 0);
  EXPECT_STREQ(loose->header.tag, "LOOSE");
  EXPECT_EQ(r3xFindTag(world_, "LOOSE"), nullptr);

  // Null untags and takes the object out.
  ASSERT_EQ(r3xSetTag(world_, &other->header, nullptr), 0);
  EXPECT_EQ(other->header.tag, nullptr);
  EXPECT_EQ(other->header.flags & R3X_FLAG_IN_DICTIONARY, 0u);
  EXPECT_EQ(r3xFindTag(world_, "OTHER"), nullptr);
  EXPECT_EQ(world_->dictionary->entryCount, 0u);
}

TEST_F(TagDictionaryTest, SetTagFailuresLeaveTheObjectUnchanged) {
  TestRecord* tank = add("TANK");
  {
    test_support::FailingMemory failing(0);
    // When allocation fails during a rename, the object keeps its old tag both on itself and in
    // the dictionary.
    EXPECT_EQ(r3xSetTag(world_, &tank->header, "TANK2"), R3X_ERR_FAILED);
  }
  EXPECT_STREQ(tank->header.tag, "TANK");
  EXPECT_EQ(r3xFindTag(world_, "TANK"), &tank->header);
  R3xObjectHeader camera{R3X_TYPE_CAMERA, -1, nullptr, 0, 0};
  // An unregistered type is refused before the tag is set, so the header's tag stays null.
  EXPECT_EQ(r3xSetTag(world_, &camera, "CAM"), R3X_ERR_FAILED);
  EXPECT_EQ(camera.tag, nullptr);
}

}  // namespace
