/*
 * Keeps a row's covered runs ordered left to right and draws a span only into the pixels they
 * leave free. Both insertions first deal with a span that reaches past the last run, by drawing or
 * handing over that tail. They then walk the runs from the left, moving x0 past each run they
 * meet, so each free gap is handed over once. The opaque path edits the runs itself and joins each
 * gap to its neighbours. The keyed path lets its routine insert runs through a cursor and only
 * joins what the routine reports as touching the next run.
 */
#include <cstdint>
#include <cstring>

#include "engine/core/render_work_arrays_internal.h"
#include "engine/raster/row_runs_internal.h"

namespace {

// Every piece goes through here, so *balance counts exactly the pixels handed to the routine.
void Draw(R3xRenderContext* context, R3xSpanRoutine routine, std::int32_t x0, std::int32_t x1,
          std::uint32_t* balance) {
  routine(context, x0, x1 - x0);
  *balance += static_cast<std::uint32_t>(x1 - x0);
}

R3xCoveredRun OpaqueRun(std::int32_t x0, std::int32_t x1) {
  return {x0, x1, R3X_RUN_DEPTH_OPAQUE, 0.0f};
}

}  // namespace

std::int32_t _r3xKeyedStretch(R3xRenderContext* context, const R3xRowRuns& row, std::int32_t x0,
                              std::int32_t x1, R3xKeyedSpanRoutine routine, std::int32_t key,
                              std::int32_t startsInside, std::int32_t* endsInside,
                              std::uint32_t* at, std::uint32_t* balance) {
  R3xCoveredRun* records = row.list->records;
  R3xCoveredRun* cursor = records + *at;
  // With no runs the routine gets the list start as its last run; endsInside is cleared so that a
  // value from an earlier stretch cannot make the caller join runs.
  R3xCoveredRun* last = *row.count == 0 ? records : records + (*row.count - 1);
  *endsInside = 0;
  const std::int32_t result = routine(context, x0, x1 - x0, &cursor, &last, row.count, balance, key,
                                      startsInside, endsInside, row.list);
  *at = static_cast<std::uint32_t>(cursor - row.list->records);
  return result;
}

std::int32_t _r3xRoomForRun(const R3xRowRuns& row) {
  if (*row.count < row.list->capacity) {
    return 0;
  }
  return _r3xGrowList16(row.list) == R3X_DONE ? 0 : R3X_RUNS_CANNOT_GROW;
}

std::int32_t _r3xInsertRun(const R3xRowRuns& row, std::uint32_t at, const R3xCoveredRun& run) {
  if (_r3xRoomForRun(row) != 0) {
    return R3X_RUNS_CANNOT_GROW;
  }
  R3xCoveredRun* records = row.list->records;
  // Count - at runs move up one place; with at equal to the count nothing moves and the run is
  // appended.
  std::memmove(records + at + 1, records + at, (*row.count - at) * sizeof(R3xCoveredRun));
  records[at] = run;
  ++*row.count;
  return 0;
}

void _r3xRemoveRun(const R3xRowRuns& row, std::uint32_t at) {
  R3xCoveredRun* records = row.list->records;
  std::memmove(records + at, records + at + 1, (*row.count - at - 1) * sizeof(R3xCoveredRun));
  --*row.count;
}

std::int32_t _r3xInsertOpaqueSpan(R3xRenderContext* context, const R3xRowRuns& row, std::int32_t x0,
                                  std::int32_t x1, R3xSpanRoutine routine, std::uint32_t* balance) {
  if (*row.count == 0) {
    if (_r3xRoomForRun(row) != 0) {
      return R3X_RUNS_CANNOT_GROW;
    }
    Draw(context, routine, x0, x1, balance);
    row.list->records[0] = OpaqueRun(x0, x1);
    *row.count = 1;
    return 0;
  }
  R3xCoveredRun& last = row.list->records[*row.count - 1];
  // The tail [last.endX, x1) is drawn and joined to the last run, and x1 drops to that run's
  // start. For example, with runs [10,20) and span [15,30), [20,30) is drawn, the run becomes
  // [10,30), x1 becomes 10 and the loop ends at once; a span starting at exactly last.endX also
  // joins.
  if (last.endX < x1) {
    if (x0 > last.endX) {
      if (_r3xRoomForRun(row) != 0) {
        return R3X_RUNS_CANNOT_GROW;
      }
      Draw(context, routine, x0, x1, balance);
      row.list->records[(*row.count)++] = OpaqueRun(x0, x1);
      return 0;
    }
    Draw(context, routine, last.endX, x1, balance);
    last.endX = x1;
    x1 = last.startX;
  }
  std::uint32_t i = 0;
  std::int32_t previous = -1;
  while (x0 < x1 && i < *row.count) {
    R3xCoveredRun* records = row.list->records;
    const std::int32_t start = records[i].startX;
    const std::int32_t end = records[i].endX;
    // The rest lies wholly before run i: it extends the run x0 last left, or goes in as a new run
    // at i. x1 equal to start falls to the next case, so a span touching a run joins it.
    if (x0 < start && x1 < start) {
      if (previous < 0) {
        if (_r3xInsertRun(row, i, OpaqueRun(x0, x1)) != 0) {
          return R3X_RUNS_CANNOT_GROW;
        }
      } else {
        records[previous].endX = x1;
      }
      Draw(context, routine, x0, x1, balance);
      return 0;
    }
    // Run i either grows left to x0, or is folded into the previous run and removed, so i then
    // already names the next run.
    if (x0 < start) {
      Draw(context, routine, x0, start, balance);
      if (previous < 0) {
        records[i].startX = x0;
        previous = static_cast<std::int32_t>(i++);
      } else {
        records[previous].endX = end;
        _r3xRemoveRun(row, i);
      }
      x0 = end;
    } else {
      // A run reaching x0 moves x0 past it and becomes the run that later gaps join; a run wholly
      // left of x0 is passed.
      if (x0 <= end) {
        x0 = end;
        previous = static_cast<std::int32_t>(i);
      }
      ++i;
    }
  }
  return 0;
}

std::int32_t _r3xInsertKeyedSpan(R3xRenderContext* context, const R3xRowRuns& row, std::int32_t x0,
                                 std::int32_t x1, R3xKeyedSpanRoutine routine, std::int32_t key,
                                 std::uint32_t* balance) {
  std::int32_t endsInside = 0;
  std::uint32_t at = 0;
  if (*row.count == 0) {
    return _r3xKeyedStretch(context, row, x0, x1, routine, key, 0, &endsInside, &at, balance);
  }
  // A copy, since the keyed calls below may add runs and grow the list, and x1 still needs this
  // run's start.
  const R3xCoveredRun last = row.list->records[*row.count - 1];
  if (last.endX < x1) {
    at = *row.count;
    if (x0 > last.endX) {
      return _r3xKeyedStretch(context, row, x0, x1, routine, key, 0, &endsInside, &at, balance);
    }
    const std::int32_t result =
        _r3xKeyedStretch(context, row, last.endX, x1, routine, key, 1, &endsInside, &at, balance);
    if (result != 0) {
      return result;
    }
    x1 = last.startX;
  }
  std::uint32_t i = 0;
  bool previous = false;
  while (x0 < x1 && i < *row.count) {
    const std::int32_t start = row.list->records[i].startX;
    const std::int32_t end = row.list->records[i].endX;
    if (x0 < start && x1 < start) {
      at = i;
      return _r3xKeyedStretch(context, row, x0, x1, routine, key, previous ? 1 : 0, &endsInside,
                              &at, balance);
    }
    if (x0 < start) {
      at = i;
      const std::int32_t result = _r3xKeyedStretch(context, row, x0, start, routine, key,
                                                   previous ? 1 : 0, &endsInside, &at, balance);
      if (result != 0) {
        return result;
      }
      // The run met is now at the index after the inserted runs.
      R3xCoveredRun* records = row.list->records;
      x0 = records[at].endX;
      // When the routine's last run reaches the run met, the two become one and i stays on the run
      // that now follows.
      if (endsInside == 1 && at > 0) {
        records[at - 1].endX = records[at].endX;
        _r3xRemoveRun(row, at);
        i = at;
      } else {
        i = at + 1;
      }
      previous = true;
    } else {
      if (x0 <= end) {
        x0 = end;
        previous = true;
      }
      ++i;
    }
  }
  return 0;
}
