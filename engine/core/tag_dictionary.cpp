/*
 * Keeps a world's tag dictionary as a linear-hashing table. A tag is cut to 31 characters and
 * hashed to a key, and the key's low bits pick a home slot in the index; that slot heads a chain
 * of three-entry buckets. Buckets live in 32-bucket pages and are named by id. Free buckets form a
 * chain through their next field: _r3xNewTagBucket pops it and adds a page when the chain runs
 * past the pages, and _r3xFreeTagBucket pushes onto it and frees trailing pages once no bucket in
 * them is in use. r3xAddTag fills the first free place of the home chain, then splits home buckets
 * at the split pointer while the load is at least 2.85 entries per home slot. Each entry names its
 * object by type and slot, which are resolved through the world's slot tables on every lookup.
 */
#include "engine/core/tag_dictionary.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/object.h"
#include "engine/core/object_internal.h"
#include "engine/core/tag_dictionary_internal.h"
#include "engine/core/world.h"

namespace {

// The load at which a home bucket is split: entries >= index size * 2.85.
constexpr std::uint64_t kSplitLoadPercent = 285;
// A locator keeps the slot in its low 24 bits and the type above them, so objectOf recovers only
// slots below 2^24.
constexpr std::uint32_t kSlotBits = 24;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;

// The tag as an entry holds it: at most R3X_TAG_FIELD_SIZE - 1 characters.
struct CutTag {
  char text[R3X_TAG_FIELD_SIZE];
};

// cut is value-initialised, so bytes past the copy stay zero: a 40-character tag keeps its first
// 31 characters and a terminator.
CutTag cutTag(const char* tag) {
  CutTag cut{};
  std::size_t length = 0;
  while (length < R3X_TAG_FIELD_SIZE - 1 && tag[length] != '\0') {
    ++length;
  }
  std::memcpy(cut.text, tag, length);
  return cut;
}

// Sums the characters in pairs, the first of each pair shifted left 7. It keeps the low 16 bits,
// squares them (below 2^32, so no overflow) and rotates right 8. For "AB": 65 << 7 + 66 = 8386,
// squared 70324996, then rotated.
std::uint32_t keyOf(const CutTag& cut) {
  // Characters count as signed bytes.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; cut.text[i] != '\0'; i += 2) {
    sum +=
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(cut.text[i])))
        << 7;
    // The field's last byte is always zero, so reading i + 1 stays inside it.
    if (cut.text[i + 1] == '\0') {
      break;
    }
    sum += static_cast<std::uint32_t>(
        static_cast<std::int32_t>(static_cast<std::int8_t>(cut.text[i + 1])));
  }
  const std::uint32_t h = sum & 0xFFFF;
  return std::rotr(h * h, 8);
}

// Id 70 is bucket 6 of page 2; that page must exist.
R3xTagBucket& bucketAt(R3xTagDictionary* dictionary, std::uint32_t id) {
  return dictionary->pages[id / R3X_TAG_PAGE_BUCKETS]->buckets[id % R3X_TAG_PAGE_BUCKETS];
}

// Homes below the split pointer are already split and take one more key bit. Key 53 with lowMask
// 15, highMask 31 and split pointer 6: 53 & 15 = 5 < 6, so the home is 53 & 31 = 21.
std::uint32_t homeOf(const R3xTagDictionary* dictionary, std::uint32_t key) {
  std::uint32_t home = key & dictionary->lowMask;
  if (home < dictionary->splitPointer) {
    home = key & dictionary->highMask;
  }
  return home;
}

// The increment for a capacity, a quarter and at least one: 16 grows to 20 and 1 to 2.
std::uint32_t growBy(std::uint32_t capacity) { return std::max<std::uint32_t>(capacity / 4, 1); }

// Drops entry position of a bucket: later entries move down, the last is cleared.
void removeEntry(R3xTagBucket& bucket, std::uint32_t position) {
  // Shifting down keeps used entries before empty ones, which lets findEntry and r3xAddTag stop a
  // bucket's scan at its first empty entry.
  for (std::uint32_t i = position; i + 1 < R3X_TAG_BUCKET_ENTRIES; ++i) {
    bucket.entries[i] = bucket.entries[i + 1];
  }
  bucket.entries[R3X_TAG_BUCKET_ENTRIES - 1] = R3xTagEntry{};
}

struct EntryPlace {
  std::uint32_t bucket;
  std::uint32_t position;
};

// Walks the whole home chain, comparing the key before the string, and reports the first match's
// bucket id and position.
bool findEntry(R3xTagDictionary* dictionary, const CutTag& cut, std::uint32_t key,
               EntryPlace* place) {
  for (std::uint32_t id = dictionary->index[homeOf(dictionary, key)]; id != R3X_TAG_NONE;) {
    R3xTagBucket& bucket = bucketAt(dictionary, id);
    for (std::uint32_t i = 0; i < R3X_TAG_BUCKET_ENTRIES && bucket.entries[i].locator != 0; ++i) {
      const R3xTagEntry& entry = bucket.entries[i];
      if (entry.key == key && std::strcmp(entry.tag, cut.text) == 0) {
        *place = {id, i};
        return true;
      }
    }
    id = bucket.next;
  }
  return false;
}

// Null when the type has no slot table or the slot lies past its capacity; otherwise whatever that
// slot holds now.
R3xObjectHeader* objectOf(R3xWorld* world, std::uint32_t locator) {
  R3xSlotTable* table = _r3xSlotTableOf(world, static_cast<std::int32_t>(locator >> kSlotBits));
  const std::uint32_t slot = locator & kSlotMask;
  if (table == nullptr || slot >= table->capacity) {
    return nullptr;
  }
  return table->slots[slot].object;
}

// Adds the page that the free chain's end id lies in and chains its buckets upward.
bool addPage(R3xTagDictionary* dictionary) {
  // The page array grows before the page is allocated; a failure of either leaves pageCount
  // unchanged.
  if (dictionary->pageCount == dictionary->pageCapacity) {
    const std::uint32_t capacity = dictionary->pageCapacity + growBy(dictionary->pageCapacity);
    auto* pages = static_cast<R3xTagPage**>(
        r3xRealloc(dictionary->pages, std::size_t{capacity} * sizeof(R3xTagPage*)));
    if (pages == nullptr) {
      return false;
    }
    dictionary->pages = pages;
    dictionary->pageCapacity = capacity;
  }
  auto* page = static_cast<R3xTagPage*>(r3xMalloc(sizeof(R3xTagPage)));
  if (page == nullptr) {
    return false;
  }
  const std::uint32_t firstId = dictionary->pageCount * R3X_TAG_PAGE_BUCKETS;
  // The new page's buckets chain upward, and its last one points at the first id of the page after
  // it, so the free chain still ends past the existing pages.
  for (std::uint32_t i = 0; i < R3X_TAG_PAGE_BUCKETS; ++i) {
    page->buckets[i].next = firstId + i + 1;
    page->buckets[i].home = R3X_TAG_NONE;
  }
  dictionary->pages[dictionary->pageCount++] = page;
  return true;
}

// Splits the home bucket at the split pointer into itself and a new home bucket at the end of
// the index. Every bucket the moved entries need is taken before the first entry moves, so a
// failure leaves the dictionary as it was.
bool splitHomeBucket(R3xTagDictionary* dictionary) {
  // The index grows before anything moves, so a failure here changes nothing that matters to
  // lookups.
  if (dictionary->indexSize == dictionary->indexCapacity) {
    const std::uint32_t capacity = dictionary->indexCapacity + growBy(dictionary->indexCapacity);
    auto* index = static_cast<std::uint32_t*>(
        r3xRealloc(dictionary->index, std::size_t{capacity} * sizeof(std::uint32_t)));
    if (index == nullptr) {
      return false;
    }
    dictionary->index = index;
    dictionary->indexCapacity = capacity;
  }
  // With lowMask 15 and highMask 31, bit is 16: entries whose key has it set leave the source for
  // the new home bucket.
  const std::uint32_t bit = dictionary->highMask ^ dictionary->lowMask;
  const std::uint32_t source = dictionary->splitPointer;
  const std::uint32_t target = dictionary->indexSize;

  // Counting first tells how many buckets to take before any entry moves.
  std::uint32_t moving = 0;
  for (std::uint32_t id = dictionary->index[source]; id != R3X_TAG_NONE;
       id = bucketAt(dictionary, id).next) {
    const R3xTagBucket& bucket = bucketAt(dictionary, id);
    for (std::uint32_t i = 0; i < R3X_TAG_BUCKET_ENTRIES && bucket.entries[i].locator != 0; ++i) {
      moving += (bucket.entries[i].key & bit) != 0 ? 1 : 0;
    }
  }
  // The destination chain, linked in the order it fills.
  std::uint32_t first = R3X_TAG_NONE;
  std::uint32_t last = R3X_TAG_NONE;
  // Takes ceil(moving / 3) buckets: 4 moving entries take 2, and none takes 0, leaving the new
  // index slot empty.
  for (std::uint32_t taken = 0; taken * R3X_TAG_BUCKET_ENTRIES < moving; ++taken) {
    const std::uint32_t id = _r3xNewTagBucket(dictionary);
    if (id == R3X_TAG_NONE) {
      // home is cleared before each free because _r3xFreeTagBucket would otherwise search the
      // chain at index[target], which is not written yet.
      while (first != R3X_TAG_NONE) {
        R3xTagBucket& unused = bucketAt(dictionary, first);
        const std::uint32_t next = unused.next;
        unused.home = R3X_TAG_NONE;  // not linked into any home chain yet
        _r3xFreeTagBucket(dictionary, first);
        first = next;
      }
      return false;
    }
    // Setting home now keeps these buckets counted as in use by highWater while source buckets are
    // freed below.
    bucketAt(dictionary, id).home = target;
    if (last == R3X_TAG_NONE) {
      first = id;
    } else {
      bucketAt(dictionary, last).next = id;
    }
    last = id;
  }

  dictionary->index[target] = first;
  dictionary->indexSize = target + 1;
  std::uint32_t destination = first;
  std::uint32_t filled = 0;
  for (std::uint32_t id = dictionary->index[source]; id != R3X_TAG_NONE;) {
    R3xTagBucket& bucket = bucketAt(dictionary, id);
    std::uint32_t i = 0;
    // i stays put after a move: removeEntry shifts the next entry into place i.
    while (i < R3X_TAG_BUCKET_ENTRIES && bucket.entries[i].locator != 0) {
      if ((bucket.entries[i].key & bit) == 0) {
        ++i;
        continue;
      }
      // The count above guarantees a next destination bucket whenever the current one is full.
      if (filled == R3X_TAG_BUCKET_ENTRIES) {
        destination = bucketAt(dictionary, destination).next;
        filled = 0;
      }
      bucketAt(dictionary, destination).entries[filled++] = bucket.entries[i];
      removeEntry(bucket, i);
    }
    // next is read first because freeing the bucket overwrites it with the free chain's head.
    const std::uint32_t next = bucket.next;
    if (bucket.entries[0].locator == 0) {
      _r3xFreeTagBucket(dictionary, id);
    }
    id = next;
  }

  // A round ends after home bucket lowMask splits: with 16 slots the masks become 31 and 63 and
  // splitting restarts at 0.
  if (++dictionary->splitPointer > dictionary->lowMask) {
    dictionary->splitPointer = 0;
    dictionary->lowMask = dictionary->highMask;
    dictionary->highMask = dictionary->highMask * 2 + 1;
  }
  return true;
}

}  // namespace

// Cuts and hashes exactly as stored entries are, so keys compare equal.
std::uint32_t _r3xTagKey(const char* tag) { return keyOf(cutTag(tag)); }

std::int32_t r3xCreateTagDictionary(R3xWorld* world) {
  if (world->dictionary != nullptr) {
    return R3X_TAG_DICTIONARY_EXISTS;
  }
  auto* dictionary = static_cast<R3xTagDictionary*>(r3xMalloc(sizeof(R3xTagDictionary)));
  if (dictionary == nullptr) {
    return R3X_TAG_NO_MEMORY_RECORD;
  }
  // Each failure frees what was allocated before it, newest first.
  dictionary->pages = static_cast<R3xTagPage**>(r3xMalloc(sizeof(R3xTagPage*)));
  if (dictionary->pages == nullptr) {
    r3xFree(dictionary);
    return R3X_TAG_NO_MEMORY_PAGES;
  }
  dictionary->pageCapacity = 1;
  if (!addPage(dictionary)) {
    r3xFree(dictionary->pages);
    r3xFree(dictionary);
    return R3X_TAG_NO_MEMORY_FIRST_PAGE;
  }
  dictionary->index =
      static_cast<std::uint32_t*>(r3xMalloc(R3X_TAG_INITIAL_INDEX * sizeof(std::uint32_t)));
  if (dictionary->index == nullptr) {
    r3xFree(dictionary->pages[0]);
    r3xFree(dictionary->pages);
    r3xFree(dictionary);
    return R3X_TAG_NO_MEMORY_INDEX;
  }
  // Every initial home slot starts with no chain; with 16 slots lowMask is 15 and highMask 31.
  std::fill_n(dictionary->index, R3X_TAG_INITIAL_INDEX, R3X_TAG_NONE);
  dictionary->indexSize = R3X_TAG_INITIAL_INDEX;
  dictionary->indexCapacity = R3X_TAG_INITIAL_INDEX;
  dictionary->lowMask = R3X_TAG_INITIAL_INDEX - 1;
  dictionary->highMask = R3X_TAG_INITIAL_INDEX * 2 - 1;
  world->dictionary = dictionary;
  return 0;
}

std::int32_t r3xDestroyTagDictionary(R3xWorld* world) {
  R3xTagDictionary* dictionary = world->dictionary;
  if (dictionary != nullptr) {
    for (std::uint32_t i = 0; i < dictionary->pageCount; ++i) {
      r3xFree(dictionary->pages[i]);
    }
    r3xFree(dictionary->pages);
    r3xFree(dictionary->index);
    r3xFree(dictionary);
    world->dictionary = nullptr;
  }
  return 0;
}

std::uint32_t _r3xNewTagBucket(R3xTagDictionary* dictionary) {
  // A freeHead whose page does not exist is the free chain's end, and addPage creates exactly that
  // page.
  if (dictionary->freeHead / R3X_TAG_PAGE_BUCKETS >= dictionary->pageCount &&
      !addPage(dictionary)) {
    return R3X_TAG_NONE;
  }
  const std::uint32_t id = dictionary->freeHead;
  R3xTagBucket& bucket = bucketAt(dictionary, id);
  dictionary->freeHead = bucket.next;
  ++dictionary->bucketsInUse;
  dictionary->highWater = std::max(dictionary->highWater, id + 1);
  bucket.next = R3X_TAG_NONE;
  // All entries are marked empty; the caller sets home.
  for (R3xTagEntry& entry : bucket.entries) {
    entry.locator = 0;
  }
  return id;
}

std::int32_t _r3xFreeTagBucket(R3xTagDictionary* dictionary, std::uint32_t id) {
  R3xTagBucket& bucket = bucketAt(dictionary, id);
  // Unlinks through a pointer to the link. When the id is not in its home chain, the function
  // returns R3X_TAG_BUCKET_NOT_CHAINED before changing anything.
  if (bucket.home != R3X_TAG_NONE) {
    std::uint32_t* link = &dictionary->index[bucket.home];
    while (*link != id) {
      if (*link == R3X_TAG_NONE) {
        return R3X_TAG_BUCKET_NOT_CHAINED;
      }
      link = &bucketAt(dictionary, *link).next;
    }
    *link = bucket.next;
  }
  bucket.next = dictionary->freeHead;
  dictionary->freeHead = id;
  bucket.home = R3X_TAG_NONE;
  --dictionary->bucketsInUse;

  // Lowering highWater skips every free bucket below: with highWater 40 and buckets 37 and 38
  // already free, freeing 39 leaves highWater at 37.
  if (id + 1 == dictionary->highWater) {
    dictionary->highWater = id;
    while (dictionary->highWater > 0 &&
           bucketAt(dictionary, dictionary->highWater - 1).home == R3X_TAG_NONE) {
      --dictionary->highWater;
    }
  }
  // highWater 33 needs 2 pages, 32 needs 1, and 0 needs none.
  const std::uint32_t pagesNeeded =
      dictionary->highWater == 0 ? 0 : (dictionary->highWater - 1) / R3X_TAG_PAGE_BUCKETS + 1;
  while (dictionary->pageCount > pagesNeeded) {
    const std::uint32_t last = dictionary->pageCount - 1;
    // Splices the last page's ids out of the free chain, then puts that page's first id at the
    // chain's end, which lies past the pages once the page is freed.
    std::uint32_t* link = &dictionary->freeHead;
    while (*link / R3X_TAG_PAGE_BUCKETS < dictionary->pageCount) {
      if (*link / R3X_TAG_PAGE_BUCKETS == last) {
        *link = bucketAt(dictionary, *link).next;
      } else {
        link = &bucketAt(dictionary, *link).next;
      }
    }
    *link = last * R3X_TAG_PAGE_BUCKETS;
    r3xFree(dictionary->pages[last]);
    dictionary->pageCount = last;
  }
  return 0;
}

std::int32_t r3xAddTag(R3xWorld* world, R3xObjectHeader* object) {
  R3xTagDictionary* dictionary = world->dictionary;
  if (dictionary == nullptr) {
    return R3X_TAG_NO_DICTIONARY;
  }
  R3xSlotTable* table = _r3xSlotTableOf(world, object->type);
  // The slot must hold this very object, so an unregistered or stale header is refused.
  if (table == nullptr || object->tag == nullptr || object->slot < 0 ||
      static_cast<std::uint32_t>(object->slot) >= table->capacity ||
      table->slots[object->slot].object != object) {
    return R3X_TAG_NOT_REGISTERED;
  }
  if ((object->flags & R3X_FLAG_IN_DICTIONARY) != 0) {
    return R3X_TAG_ALREADY_ENTERED;
  }
  const CutTag cut = cutTag(object->tag);
  const std::uint32_t key = keyOf(cut);
  const std::uint32_t home = homeOf(dictionary, key);

  std::uint32_t id = dictionary->index[home];
  std::uint32_t position = 0;
  if (id == R3X_TAG_NONE) {
    id = _r3xNewTagBucket(dictionary);
    if (id == R3X_TAG_NONE) {
      return R3X_TAG_NO_HOME_BUCKET;
    }
    dictionary->index[home] = id;
    bucketAt(dictionary, id).home = home;
  } else {
    // Finds the first empty place along the chain, stopping at its last bucket.
    for (;;) {
      const R3xTagBucket& bucket = bucketAt(dictionary, id);
      while (position < R3X_TAG_BUCKET_ENTRIES && bucket.entries[position].locator != 0) {
        ++position;
      }
      if (position < R3X_TAG_BUCKET_ENTRIES || bucket.next == R3X_TAG_NONE) {
        break;
      }
      id = bucket.next;
      position = 0;
    }
    // Every bucket of the chain is full, so a new one is appended to its end.
    if (position == R3X_TAG_BUCKET_ENTRIES) {
      const std::uint32_t added = _r3xNewTagBucket(dictionary);
      if (added == R3X_TAG_NONE) {
        return R3X_TAG_NO_CHAIN_BUCKET;
      }
      bucketAt(dictionary, id).next = added;
      bucketAt(dictionary, added).home = home;
      id = added;
      position = 0;
    }
  }
  R3xTagEntry& entry = bucketAt(dictionary, id).entries[position];
  entry.key = key;
  std::memcpy(entry.tag, cut.text, sizeof entry.tag);
  entry.locator = (static_cast<std::uint32_t>(object->type) << kSlotBits) |
                  static_cast<std::uint32_t>(object->slot);
  object->flags |= R3X_FLAG_IN_DICTIONARY;
  ++dictionary->entryCount;

  // A failed split leaves the entry in place: it ends the growth until the next insertion.
  while (dictionary->entryCount >= std::uint64_t{dictionary->indexSize} * kSplitLoadPercent / 100) {
    if (!splitHomeBucket(dictionary)) {
      break;
    }
  }
  return 0;
}

std::int32_t r3xRemoveTag(R3xWorld* world, const char* tag) {
  R3xTagDictionary* dictionary = world->dictionary;
  if (dictionary == nullptr) {
    return R3X_TAG_NO_DICTIONARY;
  }
  if (tag == nullptr) {
    return R3X_TAG_NOT_PRESENT;
  }
  const CutTag cut = cutTag(tag);
  EntryPlace place{};
  if (!findEntry(dictionary, cut, keyOf(cut), &place)) {
    return R3X_TAG_NOT_PRESENT;
  }
  R3xTagBucket& bucket = bucketAt(dictionary, place.bucket);
  // The flag is cleared only when the locator still resolves to an object.
  if (R3xObjectHeader* object = objectOf(world, bucket.entries[place.position].locator)) {
    object->flags &= ~R3X_FLAG_IN_DICTIONARY;
  }
  removeEntry(bucket, place.position);
  --dictionary->entryCount;
  // An emptied bucket is freed, even a chain's head; the index then points at its successor.
  if (bucket.entries[0].locator == 0) {
    _r3xFreeTagBucket(dictionary, place.bucket);
  }
  return 0;
}

R3xObjectHeader* r3xFindTag(R3xWorld* world, const char* tag) {
  if (world == nullptr || world->dictionary == nullptr || tag == nullptr) {
    return nullptr;
  }
  const CutTag cut = cutTag(tag);
  EntryPlace place{};
  if (!findEntry(world->dictionary, cut, keyOf(cut), &place)) {
    return nullptr;
  }
  return objectOf(world, bucketAt(world->dictionary, place.bucket).entries[place.position].locator);
}

R3xObjectHeader* r3xFindTagOfType(R3xWorld* world, const char* tag, std::int32_t type) {
  R3xObjectHeader* object = r3xFindTag(world, tag);
  // A tag held by an object of another type yields null.
  return object != nullptr && object->type == type ? object : nullptr;
}
