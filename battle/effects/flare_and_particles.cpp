/*
 * Draws one frame's lens flare and then the particle pool through Glide, and reports the flare's
 * result. DrawFlareAndParticles sets the texture and colour combine, draws the flare, then
 * switches to iterated vertex colour and hands a ParticleDrawer to the pool's DrawAndAge. The
 * drawer keeps the last kind it saw and changes the alpha blend only when the kind changes. Rain
 * streaks take a grey from the current step's ambient level.
 */
#include "battle/effects/flare_and_particles.h"

#include <algorithm>

#include "battle/effects/ambient_table.h"
#include "battle/effects/lens_flare.h"
#include "battle/effects/particle_pool.h"
#include "battle/effects/sky_state.h"
#include "battle/effects/sky_view.h"
#include "engine/r3x_core.h"

namespace {

// Rain streaks are a little brighter than the time of day's ambient light.
constexpr float kRainBrightening = 0.2f;
constexpr float kFullChannel = 255.0f;
constexpr float kBurstAlpha = 128.0f;
constexpr float kSparkHeight = 2.0f;
constexpr float kRingAlpha = 128.0f;

struct LineEnd {
  float position[3];
  float red, green, blue, alpha;
};

// Draws the particles of one frame through the board: each kind its own blend, set when the kind
// changes from one live entry to the next.
class ParticleDrawer {
 public:
  ParticleDrawer(const R3xRenderContext& context, const R3xCamera& camera, float rainGrey)
      : context_(context), camera_(camera), rainGrey_(rainGrey) {}

  // Entries of kind kFree draw nothing and leave the blend and lastKind_ unchanged.
  void operator()(const Particle& particle) {
    // lastKind_ starts at kFree, so the first particle of any other kind sets its own blend.
    if (particle.kind != lastKind_) {
      SetBlend(particle.kind);
      lastKind_ = particle.kind;
    }
    switch (particle.kind) {
      case ParticleKind::kRainDrop:
        // The tail lies one velocity behind the drop, fully transparent, and the head at the drop
        // is opaque, so each streak fades toward where the drop came from.
        Line({{particle.x - particle.vx, particle.y - particle.vy, particle.z - particle.vz},
              rainGrey_,
              rainGrey_,
              rainGrey_,
              0.0f},
             {{particle.x, particle.y, particle.z}, rainGrey_, rainGrey_, rainGrey_, kFullChannel});
        break;
      case ParticleKind::kBurst:
        Point({{particle.x, particle.y, particle.z},
               static_cast<float>(particle.red),
               static_cast<float>(particle.green),
               static_cast<float>(particle.blue),
               kBurstAlpha});
        break;
      case ParticleKind::kSpark:
        // A spark is a short vertical blue line, kSparkHeight units tall, fading toward its top.
        Line({{particle.x, particle.y, particle.z + kSparkHeight}, 120.0f, 120.0f, 255.0f, 64.0f},
             {{particle.x, particle.y, particle.z}, 60.0f, 60.0f, 255.0f, 255.0f});
        break;
      case ParticleKind::kRingSegment:
        // A ring segment runs from the point stored in vx, vy and vz to its position, so for this
        // kind those fields hold a point, not a velocity.
        Line({{particle.vx, particle.vy, particle.vz}, 255.0f, 0.0f, 0.0f, kRingAlpha},
             {{particle.x, particle.y, particle.z}, 255.0f, 0.0f, 0.0f, kRingAlpha});
        break;
      case ParticleKind::kFree:
        break;
    }
  }

 private:
  static void SetBlend(ParticleKind kind) {
    if (kind == ParticleKind::kRainDrop) {
      grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE,
                           GR_BLEND_ZERO);
    } else {
      grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
    }
  }

  // The end in the view volume, or false.
  bool Place(const LineEnd& end, GrVertex* vertex) const {
    const ClipPoint clip = ToClipSpace(context_, camera_, end.position);
    if (!InViewVolume(context_, clip)) {
      return false;
    }
    *vertex = ProjectToScreen(context_, clip);
    vertex->r = end.red;
    vertex->g = end.green;
    vertex->b = end.blue;
    vertex->a = end.alpha;
    return true;
  }

  // Drawn only when both ends are in the view volume, the ends on whole pixels.
  void Line(const LineEnd& from, const LineEnd& to) const {
    GrVertex a;
    GrVertex b;
    // A line with either end outside the view volume is dropped whole rather than clipped.
    if (!Place(from, &a) || !Place(to, &b)) {
      return;
    }
    // Both screen ends are rounded to whole pixels before the line is drawn.
    for (GrVertex* vertex : {&a, &b}) {
      int x = 0;
      int y = 0;
      r3xRoundFloatsToInts(vertex->x, vertex->y, &x, &y);
      vertex->x = static_cast<float>(x);
      vertex->y = static_cast<float>(y);
    }
    grDrawLine(&a, &b);
  }

  void Point(const LineEnd& at) const {
    GrVertex vertex;
    if (Place(at, &vertex)) {
      grDrawPoint(&vertex);
    }
  }

  const R3xRenderContext& context_;
  const R3xCamera& camera_;
  float rainGrey_;
  ParticleKind lastKind_ = ParticleKind::kFree;
};

}  // namespace

std::int32_t DrawFlareAndParticles(SkyState* sky) {
  // Without a camera or a ready context nothing is drawn, and the particles are not aged this
  // frame either.
  if (sky->camera == nullptr || !IsReadyForSky(sky->renderContext)) {
    return R3X_ERR_FAILED;
  }
  R3xRenderContext& context = *sky->renderContext;
  context.clipMask = kClipAllButFar;
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO,
               GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, FXFALSE, FXFALSE);
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                 GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, FXFALSE);
  // A flare texture that fails still leaves this frame's particles to draw and age.
  const std::int32_t result = DrawLensFlare(*sky);
  CParticlePool* pool = sky->particles;
  if (pool != nullptr && pool->gParticleCount != 0) {
    grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_ZERO, GR_COMBINE_LOCAL_ITERATED,
                   GR_COMBINE_OTHER_CONSTANT, FXFALSE);
    // Same blend the drawer uses for rain; the drawer sets it again for the first particle it
    // draws.
    grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE,
                         GR_BLEND_ZERO);
    // Clamping keeps the index inside AmbientTable whatever step the sky holds; a negative step
    // reads entry 0.
    const std::size_t step =
        static_cast<std::size_t>(std::clamp(sky->step, 0, kTimeOfDaySteps - 1));
    // For an ambient of 0.5 the grey is (0.5 + 0.2) × 255 = 178.5; for 0.9 the sum 1.1 is capped
    // at 1, giving 255.
    const float grey = std::min(AmbientTable[step] + kRainBrightening, 1.0f) * kFullChannel;
    pool->DrawAndAge(*sky->camera, ParticleDrawer(context, *sky->camera, grey));
  }
  // The particles are drawn whatever the flare returned, but only the flare's result reaches the
  // caller.
  return result;
}
