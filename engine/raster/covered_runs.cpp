/*
 * Keeps one growable run array and one run count per image row. _r3xPrepareRowRuns sizes the lists
 * to the image height and zeroes every count; a drawing span then inserts runs at its cursor with
 * _r3xRecordCoveredRun and closes each with _r3xEndCoveredRun. The cursor and last-run pointers
 * belong to the caller and point into the row's array, so recording hands them back re-aimed after
 * any growth.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/render_context.h"
#include "engine/core/render_work_arrays_internal.h"
#include "engine/raster/covered_runs_internal.h"

namespace {

constexpr std::uint32_t kRunsPerRow = 31;

// Lists and counts for rows count .. height - 1; nothing changes on failure.
bool GrowRowLists(R3xRenderWorkArrays& work, std::uint32_t height) {
  auto* lists = static_cast<R3xSpanList*>(r3xMalloc(std::size_t{height} * sizeof(R3xSpanList)));
  auto* counts =
      static_cast<std::uint32_t*>(r3xMalloc(std::size_t{height} * sizeof(std::uint32_t)));
  bool made = lists != nullptr && counts != nullptr;
  std::uint32_t row = work.spanListCount;
  for (; made && row < height; ++row) {
    lists[row].records =
        static_cast<R3xCoveredRun*>(r3xMalloc(std::size_t{kRunsPerRow} * sizeof(R3xCoveredRun)));
    made = lists[row].records != nullptr;
    lists[row].capacity = kRunsPerRow;
  }
  if (!made) {
    // Frees only the run arrays made in this call, so the lists that already exist are left as
    // they were.
    for (std::uint32_t r = work.spanListCount; lists != nullptr && r < row; ++r) {
      r3xFree(lists[r].records);
    }
    r3xFree(lists);
    r3xFree(counts);
    return false;
  }
  // Only the old headers are copied, so each existing row keeps its run array. The old counts are
  // not carried over, which is harmless because _r3xPrepareRowRuns zeroes all counts right after.
  std::copy(work.spanLists, work.spanLists + work.spanListCount, lists);
  r3xFree(work.spanLists);
  r3xFree(work.spanWords);
  work.spanLists = lists;
  work.spanWords = counts;
  work.spanListCount = height;
  return true;
}

}  // namespace

std::int32_t _r3xRecordCoveredRun(R3xSpanList* list, std::int32_t x, std::uint32_t* count,
                                  R3xCoveredRun** cursor, R3xCoveredRun** last) {
  // An index rather than a pointer, so the insert point still holds if growing replaces
  // list->records.
  std::size_t at = static_cast<std::size_t>(*cursor - list->records);
  if (*count >= list->capacity) {
    if (_r3xGrowList16(list) != R3X_DONE) {
      return R3X_RUNS_CANNOT_GROW;
    }
  }
  R3xCoveredRun* records = list->records;
  const std::size_t used = *count;
  // Example: count 3 with the cursor at index 1. Records 1 and 2 move to 2 and 3, the new run
  // lands at 1, and count becomes 4. The cursor then points at index 2 and last at index 3.
  if (at < used) {
    std::memmove(records + at + 1, records + at, (used - at) * sizeof(R3xCoveredRun));
  }
  ++*count;
  records[at].startX = x;
  records[at].depth = R3X_RUN_DEPTH_OPAQUE;
  *cursor = records + at + 1;
  *last = records + used;
  return 0;
}

void _r3xEndCoveredRun(std::int32_t x, R3xCoveredRun** cursor) { (*cursor - 1)->endX = x; }

std::int32_t _r3xPrepareRowRuns(R3xRenderContext* context) {
  R3xRenderWorkArrays& work = context->work;
  const auto height = static_cast<std::uint32_t>(std::max(context->raster.height, 0));
  if (height > work.spanListCount && !GrowRowLists(work, height)) {
    return R3X_ERR_FAILED;
  }
  std::fill(work.spanWords, work.spanWords + work.spanListCount, 0u);
  return R3X_DONE;
}
