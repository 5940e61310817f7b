// The perspective and affine span families, generic member and 64 x 64 member, in nanoseconds
// per pixel over a 640-pixel row of a receding floor (the affine families step the row's
// gradients at its left end), beside a memcpy of the same row.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/render_context.h"
#include "engine/r3x.h"
#include "engine/raster/affine_spans_internal.h"
#include "engine/raster/persp_spans_internal.h"
#include "engine/raster/raster_numeric_internal.h"

namespace {

constexpr std::int32_t kRow = 640;
// Texel value the keyed families treat as the key; the other texels are drawn from 0 to 252, so
// only those set on purpose match it.
constexpr std::uint8_t kKey = 253;

// A render context whose span state draws a 64 x 64 level, one texel in 16 the key, over a row
// whose depth grows by half along it, with light and fog gradients across the row.
class SpanBed {
 public:
  SpanBed() {
    r3xInit();
    context_ = CreateRenderContext(0, nullptr);
    std::mt19937 random(45);
    for (std::uint8_t& texel : texels_) {
      // About one texel in 16 (the low four bits of a draw are zero) becomes the key; the rest
      // take a second draw modulo 253, which can never equal the key.
      texel = (random() & 15) == 0 ? kKey : static_cast<std::uint8_t>(random() % 253);
    }
    for (std::uint8_t& shade : shades_) {
      shade = static_cast<std::uint8_t>(random());
    }
    for (std::size_t i = 0; i < source_.size(); ++i) {
      source_[i] = static_cast<std::uint8_t>(i);
    }
    // The span state is written once here and shared by every benchmark in the file, since the
    // routines only read it and write the destination row.
    R3xSpanState& span = context_->span;
    span.spanDestRow = row_.data();
    span.spanTexels = texels_.data();
    span.spanTexWidth = 64;
    span.spanTexHeight = 64;
    span.spanTexLog2Width = 6;
    span.spanUMask = 63;
    // Shifted right by the v shift of 16, this mask becomes 63 << 6, which lines up with the 6-bit
    // texture width set above.
    span.spanVMask = 63u << 22;
    span.spanVShift = 16;
    const float planes[3] = {3.0f, 40.0f, 1.0f};
    const float steps[3] = {0.11f, 0.01f, -0.5f / kRow};
    // Each plane is reached through a member pointer in R3X_SPAN_PLANES and gets a start value, a
    // per-pixel step and the step over 16 pixels; the third plane starts at 1.0 and falls by 0.5
    // across the 640 pixels, to 0.5 at the row's end.
    for (int i = 0; i < 3; ++i) {
      span.*R3X_SPAN_PLANES[i].value = planes[i];
      span.*R3X_SPAN_PLANES[i].step = steps[i];
      span.*R3X_SPAN_PLANES[i].step16 = steps[i] * 16.0f;
    }
    // The same per-pixel u and v steps as the first two planes, in the fixed form used by the
    // affine families.
    span.spanUStep = _r3xFixed22(steps[0]);
    span.spanVStep = _r3xFixed22(steps[1]);
    span.spanGridX = 0;
    span.spanShadeTable = shades_.data();
    // One 256-entry row of the shade table, taken 9 rows in.
    span.spanShadeRow = shades_.data() + 256 * 9;
    span.spanLightOriginX = 0.0f;
    span.spanLight = 0.1f;
    // Light climbs from 0.1 to 0.9 across the row, and fog from 0.2 to 0.9.
    span.spanLightStep = 0.8f / kRow;
    span.spanLightStepFixed = _r3xStepFixed20(span.spanLightStep);
    span.spanFog = 0.2f;
    span.spanFogStep = 0.7f / kRow;
    span.spanFogStepFixed = _r3xStepFixed20(span.spanFogStep);
  }
  // The context is destroyed before r3xShutdown, in the reverse of the constructor's order.
  ~SpanBed() {
    r3xDestroyRenderContext(nullptr, context_, 0);
    r3xShutdown();
  }

  R3xRenderContext* context_ = nullptr;
  std::vector<std::uint8_t> texels_ = std::vector<std::uint8_t>(64 * 64);
  // 256 rows of 256 entries, filled with random bytes.
  std::vector<std::uint8_t> shades_ = std::vector<std::uint8_t>(65536);
  std::vector<std::uint8_t> source_ = std::vector<std::uint8_t>(kRow);
  std::vector<std::uint8_t> row_ = std::vector<std::uint8_t>(kRow);
};

// A function-local static, so it is built on the first benchmark that runs, kept out of every
// timed loop, and reused by all the others.
SpanBed& Bed() {
  static SpanBed bed;
  return bed;
}

// The rate flag multiplies 640 by the iterations and divides by the elapsed time, and the invert
// flag turns that into time per pixel; for example, 640 pixels in 320 ns reports 0.5 ns.
void PerPixel(benchmark::State& state) {
  state.counters["time_per_pixel"] = benchmark::Counter(
      kRow, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Memcpy(benchmark::State& state) {
  SpanBed& bed = Bed();
  for (auto _ : state) {
    // Memcpy baseline: DoNotOptimize and ClobberMemory keep the copy from being dropped as a dead
    // store.
    std::memcpy(bed.row_.data(), bed.source_.data(), kRow);
    benchmark::DoNotOptimize(bed.row_.data());
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

void Opaque(benchmark::State& state, R3xSpanRoutine routine) {
  SpanBed& bed = Bed();
  for (auto _ : state) {
    routine(bed.context_, 0, kRow);
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

void Keyed(benchmark::State& state, R3xKeyedSpanRoutine routine) {
  SpanBed& bed = Bed();
  // The keyed routines take the run list, its count and their cursors by pointer, so all of these
  // are reset at the start of each iteration and every pass begins from the same state.
  R3xSpanList* list = &bed.context_->work.spanLists[0];
  std::uint32_t* count = &bed.context_->work.spanWords[0];
  for (auto _ : state) {
    *count = 0;
    R3xCoveredRun* cursor = list->records;
    R3xCoveredRun* last = list->records - 1;
    std::uint32_t drawn = 0;
    std::int32_t endsInside = 0;
    benchmark::DoNotOptimize(
        routine(bed.context_, 0, kRow, &cursor, &last, count, &drawn, kKey, 0, &endsInside, list));
    benchmark::ClobberMemory();
  }
  PerPixel(state);
}

// Registers the generic member (template size 0, 0) and the 64 x 64 member of one mode, with names
// such as PerspOpaqueMode2 and PerspOpaqueMode2_64x64.
template <int Mode>
void RegisterOpaque() {
  const std::string name = "PerspOpaqueMode" + std::to_string(Mode);
  benchmark::RegisterBenchmark(name.c_str(), Opaque, &_r3xSpanPerspOpaque<Mode, 0, 0>);
  benchmark::RegisterBenchmark((name + "_64x64").c_str(), Opaque,
                               &_r3xSpanPerspOpaque<Mode, 64, 64>);
}
template <int Mode>
void RegisterKeyed() {
  const std::string name = "PerspKeyedMode" + std::to_string(Mode);
  benchmark::RegisterBenchmark(name.c_str(), Keyed, &_r3xSpanPerspKeyed<Mode, 0, 0>);
  benchmark::RegisterBenchmark((name + "_64x64").c_str(), Keyed, &_r3xSpanPerspKeyed<Mode, 64, 64>);
}

template <int Mode>
void RegisterAffineOpaque() {
  const std::string name = "AffineOpaqueMode" + std::to_string(Mode);
  benchmark::RegisterBenchmark(name.c_str(), Opaque, &_r3xSpanAffineOpaque<Mode, 0, 0>);
  benchmark::RegisterBenchmark((name + "_64x64").c_str(), Opaque,
                               &_r3xSpanAffineOpaque<Mode, 64, 64>);
}
template <int Mode>
void RegisterAffineKeyed() {
  const std::string name = "AffineKeyedMode" + std::to_string(Mode);
  benchmark::RegisterBenchmark(name.c_str(), Keyed, &_r3xSpanAffineKeyed<Mode, 0, 0>);
  benchmark::RegisterBenchmark((name + "_64x64").c_str(), Keyed,
                               &_r3xSpanAffineKeyed<Mode, 64, 64>);
}

// Runs during static initialization, before BENCHMARK_MAIN's main reads the list: memcpy, plus
// opaque modes 1 to 5 and keyed modes 1 to 4 in both families, each in two members, for 37
// benchmarks.
const bool kRegistered = [] {
  benchmark::RegisterBenchmark("MemcpyRow", Memcpy);
  RegisterOpaque<1>();
  RegisterOpaque<2>();
  RegisterOpaque<3>();
  RegisterOpaque<4>();
  RegisterOpaque<5>();
  RegisterKeyed<1>();
  RegisterKeyed<2>();
  RegisterKeyed<3>();
  RegisterKeyed<4>();
  RegisterAffineOpaque<1>();
  RegisterAffineOpaque<2>();
  RegisterAffineOpaque<3>();
  RegisterAffineOpaque<4>();
  RegisterAffineOpaque<5>();
  RegisterAffineKeyed<1>();
  RegisterAffineKeyed<2>();
  RegisterAffineKeyed<3>();
  RegisterAffineKeyed<4>();
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
