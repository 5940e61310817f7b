// The software rasterizer's 8-bit machinery: clipping, the constant-depth line set-up and
// spans, exact spans, covered-run insertion, vertex lighting and the lit span driver, on
// 640-pixel rows of a 640 x 480 image with a 64 x 64 texture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/r3x.h"
#include "engine/raster/clip_vertices_internal.h"
#include "engine/raster/covered_runs_internal.h"
#include "engine/raster/depth_lines_internal.h"
#include "engine/raster/exact_spans_internal.h"
#include "engine/raster/light_spot_internal.h"
#include "engine/raster/raster_numeric_internal.h"
#include "engine/raster/vertex_lighting8_internal.h"
#include "platform/glide/board.h"

namespace {

// The image matches the board's screen, 640 x 480.
constexpr std::int32_t kWidth = platform::glide::kScreenWidth;
constexpr std::int32_t kHeight = platform::glide::kScreenHeight;

// A render context drawing a 64 x 64 texture, perspective along x, into row 100.
class Scene {
 public:
  // The shade table is 16 x 4096, that is 65536 bytes.
  Scene() : image_(kWidth * kHeight), texels_(64 * 64), shade_(16 * 4096) {
    r3xInit();
    context_ = CreateRenderContext(0, nullptr);
    for (std::size_t i = 0; i < texels_.size(); ++i) {
      // Multiplying by 7 and keeping the low byte makes neighbouring texels differ; for example,
      // texel 37 gets 259, which wraps to 3.
      texels_[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (std::size_t i = 0; i < shade_.size(); ++i) {
      // Each shade value repeats over 16 consecutive entries and wraps every 4096; entry 4095
      // gives 255, and entry 4096 gives 256, which wraps to 0.
      shade_[i] = static_cast<std::uint8_t>(i >> 4);
    }
    R3xRasterInputs& raster = context_->raster;
    raster.image = image_.data();
    raster.rowLength = kWidth;
    raster.width = kWidth;
    raster.height = kHeight;
    context_->halfViewWidth = kWidth / 2.0f;
    context_->halfViewHeight = kHeight / 2.0f;
    context_->nearDistance = 1.0f;
    context_->farDistance = 1000.0f;
    R3xSpanState& span = context_->span;
    span.spanTexels = texels_.data();
    span.spanUMask = 63;
    span.spanVMask = 63u << 22;
    span.spanVShift = 22 - 6;
    span.spanShadeTable = shade_.data();
    // Row 100 begins 100 x 640 = 64000 bytes into the image, and currentRow names the same row.
    span.spanDestRow = image_.data() + 100 * kWidth;
    span.currentRow = 100;
    // Across the 640 pixels, u/z goes from 3 to 67 and 1/z from 1 to 1.64, which gives the
    // perspective along x.
    span.spanUOverZ = 3.0f;
    span.spanVOverZ = 5.0f;
    span.spanOneOverZ = 1.0f;
    span.spanUOverZStep = 0.1f;
    span.spanVOverZStep = 0.02f;
    span.spanOneOverZStep = 0.001f;
    span.yGradients[1] = 0.1f;
    span.spanLight = 0.3f;
    span.spanLightStep = 0.001f;
    span.spanLightStepFixed = _r3xStepFixed20(span.spanLightStep);
  }
  ~Scene() {
    r3xDestroyRenderContext(nullptr, context_, 0);
    r3xShutdown();
  }
  R3xRenderContext* context() { return context_; }

 private:
  R3xRenderContext* context_ = nullptr;
  std::vector<std::uint8_t> image_;
  std::vector<std::uint8_t> texels_;
  std::vector<std::uint8_t> shade_;
};

// u and v copy x and y, so the texture follows the vertex's place; the light goes in red, and the
// normal faces +z.
R3xClipVertex Vertex(float x, float y, float z, float light) {
  R3xClipVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.red = light;
  v.u = x;
  v.v = y;
  v.normal[2] = 1.0f;
  return v;
}

void BM_ClipVerticesLitUV(benchmark::State& state) {
  Scene scene;
  R3xRenderContext* context = scene.context();
  context->clipMask = 0x3F;
  // Depths run from 0.5 to 40, and the first vertex is nearer than the context's near distance of
  // 1.
  const R3xClipVertex quad[4] = {Vertex(-30, -30, 0.5f, 0.1f), Vertex(30, -30, 20, 0.2f),
                                 Vertex(30, 30, 40, 0.3f), Vertex(-30, 30, 20, 0.4f)};
  for (auto _ : state) {
    // The quad is refilled on every iteration, so each pass clips the same input rather than
    // whatever the previous pass left there.
    for (int i = 0; i < 4; ++i) {
      context->work.clip[1][i] = quad[i];
    }
    R3xClipVertex* out = nullptr;
    benchmark::DoNotOptimize(_r3xClipVerticesLitUV(context, 4, &out));
  }
}
BENCHMARK(BM_ClipVerticesLitUV);

void BM_SpanExactOpaqueMode1(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    _r3xSpanExactOpaqueMode1(scene.context(), 0, kWidth);
    benchmark::ClobberMemory();
  }
  // One item per pixel of the 640-pixel row.
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_SpanExactOpaqueMode1);

void BM_SpanExactOpaqueMode3(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    _r3xSpanExactOpaqueMode3(scene.context(), 0, kWidth);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_SpanExactOpaqueMode3);

// A wall whose depth changes along x: vertical lines of constant depth.
void SetUpRows(R3xRenderContext* context) {
  // Spans x 0 to 639 and rows 90 to 110, all at depth 1.
  const R3xClipVertex quad[4] = {Vertex(0, 90, 1, 0), Vertex(639, 90, 1, 0), Vertex(639, 110, 1, 0),
                                 Vertex(0, 110, 1, 0)};
  _r3xSetupDepthLines(context, quad, 4);
}

void BM_SetupDepthLines(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    SetUpRows(scene.context());
    benchmark::DoNotOptimize(scene.context()->span.depthLines.segmentCount);
  }
}
BENCHMARK(BM_SetupDepthLines);

// A floor tilted sideways reaching 100000 pixels past the image's right side and the argument's
// pixels past its left: lines of constant depth across the rows, drawn column by column. Set up,
// then the column pass (no runs recorded: what is left is the walk over the columns and their
// segments). From 4000 pixels left the lines are carried over every column before the image;
// from 100000, they start at the image's first column.
void BM_DepthColumnsFarPastTheImage(benchmark::State& state) {
  Scene scene;
  R3xRenderContext* context = scene.context();
  R3xSpanState& span = context->span;
  span.spanOneOverZStep = 0.0001f;
  span.yGradients[2] = 0.01f;
  // The argument is 4000 or 100000, which puts the quad's left edge that far left of the image's
  // first column.
  const auto left = static_cast<float>(-state.range(0));
  const R3xClipVertex quad[4] = {Vertex(left, 300, 1, 0), Vertex(1e5f, 300, 1, 0),
                                 Vertex(1e5f, 470, 1, 0), Vertex(left, 470, 1, 0)};
  for (auto _ : state) {
    _r3xSetupDepthLines(context, quad, 4);
    // The column runs are emptied before each column pass, so no pass sees the previous one's
    // runs.
    _r3xResetColumnRuns(context);
    _r3xDrawDepthColumns(context, _r3xSpanDepthColumnMode1);
    benchmark::DoNotOptimize(span.depthLines.segmentCount);
  }
}
BENCHMARK(BM_DepthColumnsFarPastTheImage)->Arg(4000)->Arg(100000);

void BM_SpanDepthRowsMode1(benchmark::State& state) {
  Scene scene;
  SetUpRows(scene.context());
  for (auto _ : state) {
    _r3xSpanDepthRowsMode1(scene.context(), 0, kWidth);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_SpanDepthRowsMode1);

void BM_SpanDepthHorizMode3(benchmark::State& state) {
  Scene scene;
  // The horizontal depth span steps fixed u and v, set from the same 0.1 and 0.02 as the scene's
  // u/z and v/z steps.
  scene.context()->span.spanUStep = _r3xFixed22(0.1f);
  scene.context()->span.spanVStep = _r3xFixed22(0.02f);
  for (auto _ : state) {
    _r3xSpanDepthHorizMode3(scene.context(), 0, kWidth);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_SpanDepthHorizMode3);

// A row of 31 one-pixel runs inserted from the left, each before the ones already there.
void BM_RecordCoveredRun(benchmark::State& state) {
  Scene scene;
  R3xRenderContext* context = scene.context();
  R3xSpanList* list = &context->work.spanLists[100];
  std::uint32_t* count = &context->work.spanWords[100];
  for (auto _ : state) {
    *count = 0;
    R3xCoveredRun* last = nullptr;
    // x runs over even values from 62 down to 0; each run covers x to x + 1, and the cursor
    // restarts at the list's first record, so each insert lands before the runs already there.
    for (std::int32_t x = 62; x >= 0; x -= 2) {
      R3xCoveredRun* cursor = list->records;
      _r3xRecordCoveredRun(list, x, count, &cursor, &last);
      _r3xEndCoveredRun(x + 1, &cursor);
    }
    benchmark::DoNotOptimize(*count);
  }
}
BENCHMARK(BM_RecordCoveredRun);

void BM_LightVertices8(benchmark::State& state) {
  Scene scene;
  R3xRenderContext* context = scene.context();
  R3xLightDef definition{};
  definition.frameCount = 1;
  definition.intensity = 1.0f;
  R3xLight light{};
  light.definition = &definition;
  std::vector<R3xPointLight> points(4);
  std::vector<R3xObjectHeader*> lights;
  // Four point lights at x 0, 10, 20 and 30, each 5 above the plane with radius 20, sharing one
  // light of intensity 1; the vectors outlive the loop that reads them through the context.
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i].header.type = R3X_TYPE_POINT_LIGHT;
    points[i].light = &light;
    points[i].position[0] = static_cast<float>(i) * 10.0f;
    points[i].position[2] = 5.0f;
    points[i].radius = 20.0f;
    lights.push_back(&points[i].header);
  }
  context->lights = lights.data();
  context->lightCount = static_cast<std::uint32_t>(lights.size());
  const float normal[3] = {0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 8; ++i) {
    // Eight vertices along x, from 0 to 35 at 5-unit steps, at depth 0.
    context->work.clip[0][i] = Vertex(static_cast<float>(i) * 5.0f, 0, 0, 0);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(_r3xLightVertices8(context, 8, normal, 0.2f));
  }
}
BENCHMARK(BM_LightVertices8);

// The exact mode-3 span cut by four light edges.
void BM_SpanLightEdges(benchmark::State& state) {
  Scene scene;
  R3xRenderContext* context = scene.context();
  R3xSpanState& span = context->span;
  std::vector<R3xLightEdge> edges(4);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // Edges at x 100, 220, 340 and 460, with light 0.2, 0.35, 0.5 and 0.65, ahead of the span's
    // end at 640 with light 0.5.
    edges[i].x = 100.0f + 120.0f * static_cast<float>(i);
    edges[i].light[0] = 0.2f + 0.15f * static_cast<float>(i);
  }
  span.edges = edges.data();
  span.edgeCount = 4;
  span.edgeCapacity = 4;
  span.spanRoutine = _r3xSpanExactOpaqueMode3;
  span.spanEndX = 640.0f;
  span.spanEndLight[0] = 0.5f;
  for (auto _ : state) {
    _r3xSpanLightEdges(context, 0, kWidth);
    benchmark::ClobberMemory();
  }
  // Cleared so the context does not point into the edges vector once it is freed, which happens
  // before the scene is destroyed.
  span.edges = nullptr;
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_SpanLightEdges);

}  // namespace

BENCHMARK_MAIN();
