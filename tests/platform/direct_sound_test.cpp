/*
 * Tests a DirectSound emulation whose mixer output is drained with platform::TakeSoundOutput as
 * interleaved stereo 16-bit values. A virtual clock is installed for the whole process, and 100 ms
 * of output is 2205 frames, so mixing runs at 22050 frames a second. SetUp opens a shown window
 * and one device at exclusive cooperation. MakeBuffer creates mono 16-bit buffers, fills them
 * through Lock and Unlock, and records them in buffers_. TearDown releases those buffers, then the
 * device unless a test released it and nulled device_. Tests usually drain the output once after
 * Play so that later checks see only frames mixed after the clock advances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/dsound.h"
#include "platform/dsound/sound_faults.h"
#include "platform/kernel/clock.h"
#include "platform/window/messages.h"
#include "tests/support/hang_guard.h"
#include "tests/support/scoped_window_system.h"

namespace {

// Static plus the three controls; a buffer without a control flag answers its setter with
// DSERR_CONTROLUNAVAIL.
constexpr DWORD kAllControls =
    DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

class DirectSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window is required, since OneDeviceAtATime shows a null window refused.
    window_ = test_support::CreateShownWindow("sound_test_wc", DefWindowProcA);
    ASSERT_EQ(DirectSoundCreate(nullptr, &device_, nullptr), DS_OK);
    ASSERT_EQ(device_->SetCooperativeLevel(window_, DSSCL_EXCLUSIVE), DS_OK);
  }
  void TearDown() override {
    // Buffers go before the device, though other tests show a buffer outliving its device.
    for (IDirectSoundBuffer* buffer : buffers_) {
      buffer->Release();
    }
    if (device_ != nullptr) {
      device_->Release();
    }
  }

  // A mono buffer of these samples at `rate`, owned by the fixture.
  IDirectSoundBuffer* MakeBuffer(const std::vector<std::int16_t>& samples, DWORD rate,
                                 DWORD flags = kAllControls) {
    // PCM, one channel, rate samples a second, rate * 2 bytes a second, 2-byte blocks, 16 bits.
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
    // The size is in bytes, two per sample, so 4410 samples make an 8820-byte buffer.
    const DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, static_cast<DWORD>(samples.size() * 2), 0,
                            &format};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    // On failure the EXPECT has already recorded it, and nothing is added to buffers_.
    if (buffer == nullptr) {
      return nullptr;
    }
    buffers_.push_back(buffer);
    Fill(buffer, samples);
    return buffer;
  }

  static void Fill(IDirectSoundBuffer* buffer, const std::vector<std::int16_t>& samples) {
    void* first = nullptr;
    DWORD firstBytes = 0;
    void* second = nullptr;
    DWORD secondBytes = 0;
    // Locking the whole buffer from 0 must yield one region covering every sample, with no wrapped
    // second part.
    ASSERT_EQ(buffer->Lock(0, static_cast<DWORD>(samples.size() * 2), &first, &firstBytes, &second,
                           &secondBytes, 0),
              DS_OK);
    ASSERT_EQ(firstBytes, samples.size() * 2);
    std::memcpy(first, samples.data(), firstBytes);
    EXPECT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
  }

  static DWORD StatusOf(IDirectSoundBuffer* buffer) {
    // Starts at a value no checked status equals, so a status left unwritten fails the comparison.
    DWORD status = 0xFFFF;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
  }

  platform::VirtualClock clock_;
  // Takes clock_ by reference, so it must be declared after clock_; it is destroyed first.
  platform::ScopedProcessClock useClock_{clock_};
  test_support::ScopedWindowSystem windows_;
  HWND window_ = nullptr;
  IDirectSound* device_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};

// The level of a sample after an attenuation in hundredths of a decibel.
double Attenuated(double sample, LONG hundredths) {
  // The factor is 10^(hundredths / 2000), so -602 halves a sample (about 0.5) and -300 scales it
  // by about 0.708.
  return sample * std::pow(10.0, hundredths / 2000.0);
}

TEST_F(DirectSound, TwoBuffersMixAtTheirVolumesAndPans) {
  IDirectSoundBuffer* left = MakeBuffer(std::vector<std::int16_t>(4410, 8000), 22050);
  IDirectSoundBuffer* both = MakeBuffer(std::vector<std::int16_t>(4410, 4000), 22050);
  // Full left puts nothing of this buffer on the right. Pan 400 below costs the other buffer 400
  // more hundredths on the left only.
  ASSERT_EQ(left->SetPan(DSBPAN_LEFT), DS_OK);
  ASSERT_EQ(left->SetVolume(-300), DS_OK);
  ASSERT_EQ(both->SetVolume(-602), DS_OK);
  ASSERT_EQ(both->SetPan(400), DS_OK);
  ASSERT_EQ(left->Play(0, 0, 0), DS_OK);
  ASSERT_EQ(both->Play(0, 0, 0), DS_OK);
  // Drops anything mixed before the clock moves.
  platform::TakeSoundOutput();

  clock_.Advance(100);
  const std::vector<std::int16_t> out = platform::TakeSoundOutput();
  // 100 ms at 22050 is 2205 frames of two values each.
  ASSERT_EQ(out.size(), 2u * 2205);
  // 8000 * 0.708 plus 4000 * 10^(-1002 / 2000), about 5663 + 1262 = 6925 on the left; 4000 * 0.5 =
  // 2000 on the right.
  const double expectedLeft = Attenuated(8000, -300) + Attenuated(4000, -602 - 400);
  const double expectedRight = Attenuated(4000, -602);
  for (std::size_t i = 0; i < out.size(); i += 2) {
    ASSERT_NEAR(out[i], expectedLeft, 2.0) << i;
    ASSERT_NEAR(out[i + 1], expectedRight, 2.0) << i;
  }
}

TEST_F(DirectSound, ALoopLoopsSampleExactAndAOneShotEndsInSilence) {
  std::vector<std::int16_t> ramp(100);
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    // Rises from -5000 to 4900 in steps of 100.
    ramp[i] = static_cast<std::int16_t>(i * 100 - 5000);
  }
  IDirectSoundBuffer* loop = MakeBuffer(ramp, 22050);
  ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(StatusOf(loop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  clock_.Advance(100);
  std::vector<std::int16_t> out = platform::TakeSoundOutput();
  ASSERT_EQ(out.size(), 2u * 2205);
  for (std::size_t frame = 0; frame < out.size() / 2; ++frame) {
    // Frame 100 repeats ramp[0], so the wrap adds no gap or repeated sample. The mono sample goes
    // to both channels.
    ASSERT_EQ(out[2 * frame], ramp[frame % ramp.size()]) << frame;
    ASSERT_EQ(out[2 * frame + 1], ramp[frame % ramp.size()]) << frame;
  }
  DWORD play = 0;
  ASSERT_EQ(loop->GetCurrentPosition(&play, nullptr), DS_OK);
  // 2205 frames through a 100-sample loop end 5 samples in, byte 10.
  EXPECT_EQ(play, (2205 % 100) * 2u);
  ASSERT_EQ(loop->Stop(), DS_OK);
  EXPECT_EQ(StatusOf(loop), 0u);

  // At half the mixing rate each sample lasts two frames, the second halfway to the next sample.
  IDirectSoundBuffer* once = MakeBuffer(ramp, 11025);
  ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(StatusOf(once), DSBSTATUS_PLAYING);
  clock_.Advance(10);
  out = platform::TakeSoundOutput();
  // 10 ms at 22050 is 220.5 frames, mixed as 220.
  ASSERT_EQ(out.size(), 2u * 220);
  for (std::size_t frame = 0; frame < 199; ++frame) {
    // Frame 3, for example: (ramp[1] + ramp[2]) / 2 = (-4900 - 4800) / 2 = -4850.
    const int expected = (ramp[frame / 2] + ramp[(frame + 1) / 2]) / 2;
    ASSERT_EQ(out[2 * frame], expected) << frame;
  }
  // Halfway between ramp[99], 4900, and silence: 2450.
  EXPECT_EQ(out[2 * 199], ramp[99] / 2);  // fading into the silence after the end
  for (std::size_t frame = 200; frame < 220; ++frame) {
    ASSERT_EQ(out[2 * frame], 0) << frame;
  }
  // A finished one-shot stops by itself and its position returns to 0.
  EXPECT_EQ(StatusOf(once), 0u);
  ASSERT_EQ(once->GetCurrentPosition(&play, nullptr), DS_OK);
  EXPECT_EQ(play, 0u);
}

TEST_F(DirectSound, AFullScaleLoopAtAnotherRateIsInterpolatedBetweenItsSamples) {
  // Two samples a whole scale apart at a tenth of the mixing rate: the output climbs from one to
  // the other over ten frames and falls back over the next ten, the loop's end leading into its
  // start.
  const std::vector<std::int16_t> extremes = {-32768, 32767};
  IDirectSoundBuffer* loop = MakeBuffer(extremes, 2205);
  ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  clock_.Advance(10);
  const std::vector<std::int16_t> out = platform::TakeSoundOutput();
  ASSERT_EQ(out.size(), 2u * 220);
  for (std::size_t frame = 0; frame < out.size() / 2; ++frame) {
    // Position in samples of the two-sample loop. At frame 15 it is 1.5, halfway from 32767 back
    // to -32768, about 0.
    const double position = std::fmod(frame / 10.0, 2.0);
    const double from = position < 1.0 ? extremes[0] : extremes[1];
    const double to = position < 1.0 ? extremes[1] : extremes[0];
    const double expected = from + (to - from) * (position - std::floor(position));
    ASSERT_NEAR(out[2 * frame], expected, 2.0) << frame;
    // Mono output is the same on both channels.
    ASSERT_EQ(out[2 * frame + 1], out[2 * frame]) << frame;
  }
}

TEST_F(DirectSound, ThePlayPositionFollowsTheClockAndTheFrequency) {
  // Starts at byte 1000 of a 22050-byte buffer.
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<std::int16_t>(11025, 1), 11025);
  ASSERT_EQ(buffer->SetCurrentPosition(1000), DS_OK);
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  clock_.Advance(100);
  DWORD play = 0;
  DWORD write = 0;
  ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
  // 2205 frames at half the mixing rate: 1102 whole samples of 2 bytes.
  EXPECT_EQ(play, 1000u + 2u * 1102u);
  // At the mixing rate each frame takes one sample, so the next 2205 frames add 4410 bytes.
  ASSERT_EQ(buffer->SetFrequency(22050), DS_OK);
  clock_.Advance(100);
  ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 1000u + 2u * 1102u + 2u * 2205u);
  // 22050 equals the buffer size in bytes, the first position past the end.
  EXPECT_EQ(buffer->SetCurrentPosition(22050), DSERR_INVALIDPARAM);
}

TEST_F(DirectSound, APositionInAPartialLastFrameIsTheEnd) {
  // Whole frames of 1000 (and 2000 on the right), then a partial frame of 0x55 bytes.
  const struct {
    WORD channels;
    std::vector<std::uint8_t> bytes;
    bool looping;
    std::vector<std::int16_t> loop;  // the frames that repeat, interleaved left, right
  } cases[] = {
      {1, {0xE8, 0x03, 0xD0, 0x07, 0x55}, false, {}},
      {1, {0xE8, 0x03, 0xD0, 0x07, 0x55}, true, {1000, 1000, 2000, 2000}},
      {2, {0xE8, 0x03, 0xD0, 0x07, 0x55, 0x55}, false, {}},
      {2, {0xE8, 0x03, 0xD0, 0x07, 0x55, 0x55}, true, {1000, 2000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, looping " << c.looping);
    const WAVEFORMATEX format{WAVE_FORMAT_PCM,
                              c.channels,
                              22050,
                              22050u * 2 * c.channels,
                              static_cast<WORD>(2 * c.channels),
                              16,
                              0};
    const DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kAllControls, static_cast<DWORD>(c.bytes.size()),
                            0, &format};
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    buffers_.push_back(buffer);
    void* first = nullptr;
    DWORD firstBytes = 0;
    ASSERT_EQ(buffer->Lock(0, static_cast<DWORD>(c.bytes.size()), &first, &firstBytes, nullptr,
                           nullptr, 0),
              DS_OK);
    std::memcpy(first, c.bytes.data(), firstBytes);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, nullptr, 0), DS_OK);
    // Byte 4 starts the partial frame in both layouts: after two mono samples or one stereo frame.
    // Playing from there counts as at the end.
    ASSERT_EQ(buffer->SetCurrentPosition(4), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, c.looping ? DSBPLAY_LOOPING : 0), DS_OK);
    platform::TakeSoundOutput();
    clock_.Advance(1);
    const std::vector<std::int16_t> out = platform::TakeSoundOutput();
    // 1 ms is 22.05 frames, mixed as 22.
    ASSERT_EQ(out.size(), 2u * 22);
    for (std::size_t i = 0; i < out.size(); ++i) {
      // A one-shot is silent and a loop wraps to its start. Mono repeats each sample on both
      // channels, and stereo gives 1000 left and 2000 right.
      ASSERT_EQ(out[i], c.looping ? c.loop[i % c.loop.size()] : 0) << i;
    }
    EXPECT_EQ(StatusOf(buffer), c.looping ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0u);
    // Stopped so the next case starts with this buffer silent.
    ASSERT_EQ(buffer->Stop(), DS_OK);
  }
}

TEST_F(DirectSound, ControlsRefuseWhatTheInterfaceRefuses) {
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<std::int16_t>(100, 0), 11025);
  const struct {
    DWORD frequency;
    HRESULT result;
  } frequencies[] = {{100, DS_OK},
                     {100000, DS_OK},
                     {DSBFREQUENCY_ORIGINAL, DS_OK},
                     {99, DSERR_INVALIDPARAM},
                     {100001, DSERR_INVALIDPARAM},
                     {1048575, DSERR_INVALIDPARAM}};
  for (const auto& c : frequencies) {
    EXPECT_EQ(buffer->SetFrequency(c.frequency), c.result) << c.frequency;
  }
  // Volume runs up to 0 and not below -10000, and pan runs to 10000. 0x100 is not an accepted Play
  // flag.
  EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Play(0, 0, 0x100), DSERR_INVALIDPARAM);

  // Static only, with no control flags, so each setter reports the control as unavailable.
  IDirectSoundBuffer* bare = MakeBuffer(std::vector<std::int16_t>(100, 0), 11025, DSBCAPS_STATIC);
  EXPECT_EQ(bare->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->SetVolume(0), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(bare->SetPan(0), DSERR_CONTROLUNAVAIL);

  const WAVEFORMATEX eightBit{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
  const DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kAllControls, 100, 0, &eightBit};
  IDirectSoundBuffer* refused = nullptr;
  // 8-bit PCM is refused, and the out pointer stays null.
  EXPECT_EQ(device_->CreateSoundBuffer(&desc, &refused, nullptr), DSERR_BADFORMAT);
  EXPECT_EQ(refused, nullptr);
}

TEST_F(DirectSound, PrimaryBufferTakesTheOutputFormatAndPlaysLooping) {
  // A primary buffer takes no size and no format.
  const DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(device_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  buffers_.push_back(primary);
  IDirectSoundBuffer* second = nullptr;
  // Only one primary buffer exists per device.
  EXPECT_EQ(device_->CreateSoundBuffer(&desc, &second, nullptr), DSERR_ALLOCATED);
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
  EXPECT_EQ(primary->SetFormat(&format), DS_OK);
  // The primary plays only looping and cannot be duplicated.
  EXPECT_EQ(primary->Play(0, 0, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(StatusOf(primary), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  IDirectSoundBuffer* duplicate = nullptr;
  EXPECT_EQ(device_->DuplicateSoundBuffer(primary, &duplicate), DSERR_INVALIDCALL);

  // Outliving its device, it still answers and can be released.
  EXPECT_EQ(device_->Release(), 0u);
  device_ = nullptr;
  EXPECT_EQ(primary->SetFormat(&format), DSERR_INVALIDCALL);
  EXPECT_EQ(StatusOf(primary), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(DirectSound, DuplicatesShareTheSamplesAndLiveOnTheirOwnCounts) {
  IDirectSoundBuffer* original = MakeBuffer(std::vector<std::int16_t>(2205, 0), 22050);
  IDirectSoundBuffer* duplicate = nullptr;
  ASSERT_EQ(device_->DuplicateSoundBuffer(original, &duplicate), DS_OK);
  // Written after duplicating and heard through the duplicate, so the samples are shared.
  Fill(original, std::vector<std::int16_t>(2205, 1234));
  ASSERT_EQ(duplicate->Play(0, 0, 0), DS_OK);
  // Playing state is per buffer: the original stays stopped.
  EXPECT_EQ(StatusOf(original), 0u);
  clock_.Advance(10);
  const std::vector<std::int16_t> out = platform::TakeSoundOutput();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 1234);

  // The duplicate has its own count from 1 and is not in buffers_, so this test releases it fully.
  // The original still answers afterwards.
  EXPECT_EQ(duplicate->AddRef(), 2u);
  EXPECT_EQ(duplicate->Release(), 1u);
  EXPECT_EQ(duplicate->Release(), 0u);
  EXPECT_EQ(StatusOf(original), 0u);
}

TEST_F(DirectSound, ALostBufferRefusesUntilRestoredAndIsSilentUntilRefilled) {
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<std::int16_t>(2205, 500), 22050);
  IDirectSoundBuffer* duplicate = nullptr;
  ASSERT_EQ(device_->DuplicateSoundBuffer(buffer, &duplicate), DS_OK);
  buffers_.push_back(duplicate);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // Losing one buffer marks its duplicate lost too, and Play and Lock refuse with
  // DSERR_BUFFERLOST.
  platform::LoseSoundBuffer(buffer);
  EXPECT_EQ(StatusOf(buffer), DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(StatusOf(duplicate), DSBSTATUS_BUFFERLOST);
  EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(duplicate->Play(0, 0, 0), DSERR_BUFFERLOST);
  void* first = nullptr;
  DWORD firstBytes = 0;
  EXPECT_EQ(buffer->Lock(0, 2, &first, &firstBytes, nullptr, nullptr, 0), DSERR_BUFFERLOST);

  {
    platform::DirectSoundFaults faults;
    faults.restore = E_FAIL;
    // The injected failure lasts only for this scope, so the next Restore succeeds.
    platform::ScopedDirectSoundFaults failing(faults);
    EXPECT_EQ(buffer->Restore(), E_FAIL);
  }
  ASSERT_EQ(buffer->Restore(), DS_OK);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::TakeSoundOutput();
  clock_.Advance(10);
  std::vector<std::int16_t> out = platform::TakeSoundOutput();
  ASSERT_FALSE(out.empty());
  // A restored buffer plays silence until its samples are written again.
  EXPECT_EQ(out.back(), 0);
  Fill(buffer, std::vector<std::int16_t>(2205, 500));
  clock_.Advance(10);
  out = platform::TakeSoundOutput();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), 500);
}

TEST_F(DirectSound, APlayingBufferWrittenThroughLockPlaysTheNewSamplesFromUnlockOn) {
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<std::int16_t>(100, 1000), 22050);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::TakeSoundOutput();
  // Two regions: from sample 75 to the end, then the first 25 samples.
  void* first = nullptr;
  DWORD firstBytes = 0;
  void* second = nullptr;
  DWORD secondBytes = 0;
  // 100 bytes from byte 150 of a 200-byte buffer wrap into 50 bytes at the end and 50 at the
  // start.
  ASSERT_EQ(buffer->Lock(150, 100, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
  ASSERT_EQ(firstBytes, 50u);
  ASSERT_EQ(secondBytes, 50u);
  const std::vector<std::int16_t> loud(25, 2000);
  std::memcpy(first, loud.data(), firstBytes);
  std::memcpy(second, loud.data(), secondBytes);
  clock_.Advance(10);
  std::vector<std::int16_t> out = platform::TakeSoundOutput();
  ASSERT_FALSE(out.empty());
  // Samples written into the lock are not heard before Unlock.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 1000; }));

  // Written back as far as the caller says it wrote: 10 samples of the second region.
  ASSERT_EQ(buffer->Unlock(first, firstBytes, second, 20), DS_OK);
  // A second Unlock of the same regions is refused.
  EXPECT_EQ(buffer->Unlock(first, firstBytes, second, 20), DSERR_INVALIDPARAM);
  ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
  // 100 * 1000 / 22050 is 4 in integer division, so 5 ms, or 110 frames, covers the whole
  // 100-sample buffer.
  clock_.Advance(100 * 1000 / 22050 + 1);
  out = platform::TakeSoundOutput();
  ASSERT_GE(out.size(), 2u * 100);
  for (std::size_t frame = 0; frame < 100; ++frame) {
    // Frames 0 to 9 hold the 20 bytes written back from the second region, and 75 to 99 the first
    // region.
    ASSERT_EQ(out[2 * frame], frame < 10 || frame >= 75 ? 2000 : 1000) << frame;
  }
}

// The null sink's thread mixes while the main thread writes the samples that it plays. Run it
// under valgrind's drd, which reports a write that the mixer's reads are not ordered with.
TEST_F(DirectSound, ABufferIsRewrittenWhileTheMixerThreadPlaysIt) {
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<std::int16_t>(2205, 100), 22050);
  IDirectSoundBuffer* duplicate = nullptr;
  ASSERT_EQ(device_->DuplicateSoundBuffer(buffer, &duplicate), DS_OK);
  buffers_.push_back(duplicate);
  ASSERT_EQ(duplicate->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  platform::TakeSoundOutput();
  std::vector<std::int16_t> heard;
  for (std::int16_t value = 200; value <= 2000; value += 200) {
    void* first = nullptr;
    DWORD bytes = 0;
    // The original is locked while its duplicate plays, so the mixer thread reads the shared
    // samples.
    ASSERT_EQ(buffer->Lock(0, 2 * 2205, &first, &bytes, nullptr, nullptr, 0), DS_OK);
    // Frames fall due while the samples are written, and the thread mixes them.
    clock_.Advance(3);
    const std::vector<std::int16_t> samples(2205, value);
    std::memcpy(first, samples.data(), bytes);
    // Gives the mixer thread time to run while the lock is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    ASSERT_EQ(buffer->Unlock(first, bytes, nullptr, 0), DS_OK);
    const std::vector<std::int16_t> out = platform::TakeSoundOutput();
    heard.insert(heard.end(), out.begin(), out.end());
  }
  // The frames due are mixed however late the thread runs.
  ASSERT_TRUE(test_support::WaitUntil([&heard] {
    const std::vector<std::int16_t> out = platform::TakeSoundOutput();
    heard.insert(heard.end(), out.begin(), out.end());
    return !heard.empty();
  }));
  // Every frame holds one whole value that was written, and the values only rise.
  for (std::size_t i = 0; i < heard.size(); ++i) {
    // A multiple of 100 means each value is whole and written. i - 2 is the previous frame on the
    // same channel, so values never fall.
    ASSERT_EQ(heard[i] % 100, 0) << i;
    ASSERT_GE(heard[i], i < 2 ? 100 : heard[i - 2]) << i;
  }
}

TEST_F(DirectSound, BuffersReleasedAfterTheirDeviceLetTheMixerGoLast) {
  // Valgrind's memcheck sees the last release unlock the mixer that it frees.
  IDirectSoundBuffer* buffer = MakeBuffer(std::vector<std::int16_t>(100, 300), 22050);
  IDirectSoundBuffer* duplicate = nullptr;
  ASSERT_EQ(device_->DuplicateSoundBuffer(buffer, &duplicate), DS_OK);
  ASSERT_EQ(duplicate->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // The device reaches 0 while the duplicate plays, and the duplicate keeps its status. The
  // original stays in buffers_ for TearDown, which makes it the last release.
  EXPECT_EQ(device_->Release(), 0u);
  device_ = nullptr;
  EXPECT_EQ(StatusOf(duplicate), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(duplicate->Release(), 0u);
  EXPECT_EQ(StatusOf(buffer), 0u);
}

TEST_F(DirectSound, OneDeviceAtATime) {
  IDirectSound* second = nullptr;
  // A second device is refused while one exists, and its out pointer stays null.
  EXPECT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DSERR_ALLOCATED);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(device_->Release(), 0u);
  device_ = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DS_OK);
  // A null window is refused. Storing second in device_ lets TearDown release it.
  EXPECT_EQ(second->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DSERR_INVALIDPARAM);
  device_ = second;
}

}  // namespace
