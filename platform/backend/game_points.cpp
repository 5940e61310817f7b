/*
 * Keeps one process-wide table, guarded by a mutex, of the names each module declared and of how
 * many times each name was noted, with one set and one map for each GamePoint kind, indexed by the
 * enum's value. Notes are counted only while ResetGamePoints(true) has set the wanted flag, which
 * NoteGamePoint reads before taking the lock; a reset clears the counts but keeps the
 * declarations.
 */
#include "platform/backend/game_points.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace platform {
namespace {

struct PointTable {
  std::atomic<bool> wanted{false};
  std::mutex mutex;
  // A count for each name, one map for each kind of point.
  std::array<std::map<std::string, std::uint32_t, std::less<>>, 4> counts;
  // The names declared, one set for each kind of point; kept when a script starts afresh.
  std::array<std::set<std::string, std::less<>>, 4> declared;
};

PointTable& Table() {
  // Made on its first call, so a module that declares points while it loads finds the table ready.
  static PointTable table;
  return table;
}

}  // namespace

void DeclareGamePoint(GamePoint point, std::string_view name) {
  PointTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto& declared = table.declared[static_cast<std::size_t>(point)];
  if (!declared.contains(name)) {
    declared.emplace(name);
  }
}

bool GamePointDeclared(GamePoint point, std::string_view name) {
  PointTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.declared[static_cast<std::size_t>(point)].contains(name);
}

bool GamePointsWanted() { return Table().wanted.load(std::memory_order_relaxed); }

void NoteGamePoint(GamePoint point, std::string_view name) {
  PointTable& table = Table();
  if (!table.wanted.load(std::memory_order_relaxed)) {
    return;
  }
  std::lock_guard lock(table.mutex);
  auto& counts = table.counts[static_cast<std::size_t>(point)];
  if (const auto found = counts.find(name); found != counts.end()) {
    ++found->second;
  } else {
    // A name's first note stores a copy of it with a count of 1; std::less<> lets every lookup use
    // the string_view without building a string.
    counts.emplace(std::string(name), 1u);
  }
}

std::uint32_t GamePointCount(GamePoint point, std::string_view name) {
  PointTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto& counts = table.counts[static_cast<std::size_t>(point)];
  const auto found = counts.find(name);
  return found != counts.end() ? found->second : 0u;
}

void ResetGamePoints(bool wanted) {
  PointTable& table = Table();
  std::lock_guard lock(table.mutex);
  for (auto& counts : table.counts) {
    counts.clear();
  }
  table.wanted.store(wanted);
}

}  // namespace platform
