/*
 * Keeps one DirectSound buffer per sound-table row, loaded from the wave resources of "sound.dll",
 * and plays one-shots and owner-keyed loops from them. The constructor loads the library and calls
 * Init, which opens the device, picks hardware or software buffers through the process-wide flags
 * and starts the primary buffer. Play and PlayLoop turn distance and bearing into DirectSound
 * volume and pan, then hand off to PlayOnChannel or StartLoop. A busy row's one-shot plays on a
 * duplicate held in a channel, and loops play on duplicates held in slots. Both paths start their
 * buffer through PlayBuffer, which restores and refills lost buffers.
 */
#include "battle/effects/sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "battle/core/sound_code.h"
#include "battle/effects/wave_resource.h"
#include "common/messages.h"

CSound* gSound = nullptr;

namespace {

// Shared by every manager of the process: the primary buffer, and the creation flags, which keep
// DSBCAPS_LOCSOFTWARE once it was added.
IDirectSoundBuffer* gPrimaryBuffer = nullptr;
DWORD gBufferFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// Rows 0 to 9 (the loops and the thunder) may use hardware buffers.
constexpr int kHardwareRows = 10;
// When the driver reports 6 or fewer free hardware static buffers, the row being loaded goes to
// software, and since the flag sticks, so does every later row.
constexpr DWORD kMaxFreeHardwareForSoftware = 6;
// One-shot level in hundredths of a decibel: full up to 20, then 4 lower per unit. At 120 it is
// (20 - 120) x 4 = -400, at 500 it is -1920, and past 500 nothing plays.
constexpr int kOneShotRange = 500;
constexpr int kOneShotFullLevel = 20;
constexpr int kOneShotFade = 4;
// Loops fade the same way: full up to 10, then 15 lower per unit, reaching (10 - 150) x 15 = -2100
// at the 150 limit.
constexpr int kLoopRange = 150;
constexpr int kLoopFullLevel = 10;
constexpr int kLoopFade = 15;
// Taken off a loop flagged SOUND_QUIET, as well as the row's attenuation.
constexpr int kQuietLoop = 1000;
// Distances past it give the same level: far beyond hearing, and the level's arithmetic stays
// inside the int range (a point beyond the world arrives as the largest int).
constexpr int kFarthestLevelDistance = 100'000'000;
// A busy sound with no free channel steals the quietest channel only if it is at least 500 louder.
// Against a channel at -2000, a newcomer at -1500 steals it and one at -1600 is refused.
constexpr int kStealMargin = 500;
// Loops below this frequency count as inaudible; a stop request forces frequency 0, so it always
// ends the loop.
constexpr DWORD kLowestLoopFrequency = 100;
// The owner's top 16 bits give its kind; the personal-defense test compares only these.
constexpr std::uint32_t kKindMask = 0xFFFF0000;

// Calls Release until the count reaches zero, so every reference on the buffer is dropped in one
// call.
void ReleaseFully(IDirectSoundBuffer* buffer) {
  while (buffer->Release() != 0) {
  }
}

// -(sin(bearing) x 1000), truncated toward zero.
int PanOf(int bearing) {
  // Bearing 90 gives -1000 (panned left), 270 gives +1000, and 0 and 180 stay centred.
  return -static_cast<int>(std::sin(bearing * std::numbers::pi / 180.0) * 1000.0);
}

std::string RowName(int index) { return std::string(kSoundTable[index].name); }

}  // namespace

// Without the library enabled_ becomes 0, so Play, PlayLoop and StopAll return at once, and with
// no device opened PlayOnChannel does too.
CSound::CSound(HWND window, int enabled) : enabled_(enabled) {
  module_ = LoadLibraryA("sound.dll");
  if (module_ == nullptr) {
    enabled_ = 0;
    return;
  }
  // Countdowns start at 3, giving a buffer seen stuck at cursor 0 three more sightings before it
  // is cut.
  soundCountdowns_.fill(kCountdownStart);
  channelVolumes_.fill(kFreeChannelVolume);
  channelCountdowns_.fill(kCountdownStart);
  if (enabled_ != 0) {
    Init(window);
  }
}

// StopAll frees the channels and slot duplicates first. Own buffers are then released fully, and
// the primary buffer and the device go last, after every buffer made from them.
CSound::~CSound() {
  if (enabled_ != 0) {
    StopAll();
    for (IDirectSoundBuffer*& buffer : soundBuffers_) {
      if (buffer != nullptr) {
        buffer->Stop();
        ReleaseFully(buffer);
        buffer = nullptr;
      }
    }
    if (gPrimaryBuffer != nullptr) {
      gPrimaryBuffer->Stop();
      gPrimaryBuffer->Release();
      gPrimaryBuffer = nullptr;
    }
    if (directSound_ != nullptr) {
      directSound_->Release();
      directSound_ = nullptr;
    }
  }
  if (module_ != nullptr) {
    FreeLibrary(module_);
  }
}

void CSound::Init(HWND window) {
  // The device is made once; if exclusive cooperation cannot be set, it is released and Init gives
  // up with nothing loaded.
  if (directSound_ == nullptr && DirectSoundCreate(nullptr, &directSound_, nullptr) == DS_OK &&
      directSound_->SetCooperativeLevel(window, DSSCL_EXCLUSIVE) != DS_OK) {
    directSound_->Release();
    directSound_ = nullptr;
  }
  if (directSound_ == nullptr) {
    return;
  }
  DSCAPS caps{};
  caps.dwSize = sizeof(DSCAPS);
  // Unreadable caps or an uncertified driver put every buffer of the process in software.
  if (directSound_->GetCaps(&caps) != DS_OK || (caps.dwFlags & DSCAPS_CERTIFIED) == 0) {
    gBufferFlags |= DSBCAPS_LOCSOFTWARE;
  }
  for (int index = 0; index < kSoundCount; ++index) {
    // Loaded rows and unnamed rows are skipped, so a later Init only fills the gaps.
    if (soundBuffers_[index] != nullptr || kSoundTable[index].name.empty()) {
      continue;
    }
    caps = DSCAPS{};
    caps.dwSize = sizeof(DSCAPS);
    // Caps are read again for each row because the free hardware count falls as buffers are made;
    // a row whose read fails stays unloaded.
    if (directSound_->GetCaps(&caps) != DS_OK) {
      continue;
    }
    // If row 4 sees 6 free hardware buffers, rows 4 and up all load in software; rows 10 and up
    // always do.
    if (index >= kHardwareRows || caps.dwFreeHwMixingStaticBuffers <= kMaxFreeHardwareForSoftware) {
      gBufferFlags |= DSBCAPS_LOCSOFTWARE;
    }
    soundBuffers_[index] =
        LoadWaveBuffer(directSound_, module_, RowName(index).c_str(), gBufferFlags);
  }
  const DSBUFFERDESC primary{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  if (directSound_->CreateSoundBuffer(&primary, &gPrimaryBuffer, nullptr) != DS_OK) {
    return;
  }
  // PCM, 2 channels at 22050 Hz and 16 bits: 2 x 2 = 4 bytes per frame and 22050 x 4 = 88200 bytes
  // per second.
  const WAVEFORMATEX output{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
  gPrimaryBuffer->SetFormat(&output);
  gPrimaryBuffer->Play(0, 0, DSBPLAY_LOOPING);
}

// The channel must hold a buffer. Resetting volume and countdown leaves it as a fresh free
// channel.
void CSound::FreeChannel(int channel) {
  IDirectSoundBuffer*& buffer = channelBuffers_[channel];
  buffer->Stop();
  ReleaseFully(buffer);
  buffer = nullptr;
  channelVolumes_[channel] = kFreeChannelVolume;
  channelCountdowns_[channel] = kCountdownStart;
}

// Unlike StopSlot, this keeps each slot's inUse, owner, row and volume and drops only its buffer.
// The owner's next PlayLoop therefore finds its slot and duplicates a new buffer. Own buffers are
// stopped but stay loaded.
void CSound::StopAll() {
  if (enabled_ == 0) {
    return;
  }
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (channelBuffers_[channel] != nullptr) {
      FreeChannel(channel);
    }
  }
  for (int index = 0; index < kSoundCount; ++index) {
    if (soundBuffers_[index] != nullptr) {
      soundBuffers_[index]->Stop();
      soundCountdowns_[index] = kCountdownStart;
    }
  }
  for (LoopSlot& slot : loopSlots_) {
    if (slot.inUse && slot.buffer != nullptr) {
      slot.buffer->Stop();
      if (!slot.ownBuffer) {
        ReleaseFully(slot.buffer);
      }
      slot.buffer = nullptr;
      slot.ownBuffer = false;
    }
  }
}

int CSound::Play(SoundCode code, int distance, int bearing) {
  if (enabled_ == 0) {
    return 0;
  }
  const int index = static_cast<int>(code & kSoundIndexMask);
  if (index >= kSoundCount) {
    return 0;
  }
  int pan = 0;
  int volume = 0;
  if ((code & SOUND_POSITIONAL) != 0) {
    // At distance 0 or 1 the sound stays centred whatever its bearing.
    if (distance > 1) {
      pan = PanOf(bearing);
    }
    if (distance > kOneShotRange) {
      return 0;
    }
    if (distance > kOneShotFullLevel) {
      volume = (kOneShotFullLevel - distance) * kOneShotFade;
    }
  }
  // The row's attenuation is taken off every one-shot, so a non-positional one plays centred at 0
  // minus it.
  return PlayOnChannel(index, pan, volume - kSoundTable[index].attenuation);
}

HRESULT CSound::PlayBuffer(IDirectSoundBuffer* buffer, int index, DWORD flags) {
  // A row marked for refill skips Play and takes the restore path as if lost.
  HRESULT result = refillDue_[index] ? DSERR_BUFFERLOST : buffer->Play(0, 0, flags);
  // Success, and any error other than a lost buffer, returns at once.
  if (result != DSERR_BUFFERLOST) {
    return result;
  }
  result = buffer->Restore();
  if (result != DS_OK) {
    return result;
  }
  // A restored buffer holds silence: it is refilled before it plays, and one that cannot be is
  // refilled again at the next request rather than played silent.
  refillDue_[index] = ReloadWaveBuffer(buffer, module_, RowName(index).c_str()) == 0;
  if (refillDue_[index]) {
    return E_FAIL;
  }
  // Play restarts from the start of the refilled samples.
  buffer->SetCurrentPosition(0);
  return buffer->Play(0, 0, flags);
}

int CSound::PlayOnChannel(int index, int pan, int volume) {
  if (directSound_ == nullptr) {
    return 0;
  }
  int freeChannel = -1;
  // The sweep frees finished channels and remembers a free one. Later free channels overwrite it,
  // so the highest-numbered one is used. A channel whose status cannot be read is left alone.
  for (int channel = 0; channel < kChannelCount; ++channel) {
    IDirectSoundBuffer* buffer = channelBuffers_[channel];
    if (buffer == nullptr) {
      freeChannel = channel;
      continue;
    }
    DWORD status = 0;
    if (buffer->GetStatus(&status) != DS_OK) {
      continue;
    }
    // Channels are played without looping, so any status but playing means finished.
    if (status != DSBSTATUS_PLAYING) {
      FreeChannel(channel);
      freeChannel = channel;
      continue;
    }
    // A channel that keeps playing at cursor 0 is stuck: released on the fourth sighting.
    DWORD cursor = 0;
    if (buffer->GetCurrentPosition(&cursor, nullptr) != DS_OK || cursor != 0) {
      continue;
    }
    // From 3, the first three sightings take it to 2, 1 and 0.
    if (channelCountdowns_[channel] > 0) {
      --channelCountdowns_[channel];
      continue;
    }
    FreeChannel(channel);
    freeChannel = channel;
  }

  // The sweep has already run, so finished channels are reclaimed even when this row has no
  // buffer.
  IDirectSoundBuffer* own = soundBuffers_[index];
  if (own == nullptr) {
    return 0;
  }
  bool busy = false;
  DWORD status = 0;
  // A status that cannot be read counts as not playing: the own buffer is taken.
  if (own->GetStatus(&status) == DS_OK && status == DSBSTATUS_PLAYING) {
    // Stuck at cursor 0, the own buffer counts as busy for three calls and is stopped and reused
    // on the fourth.
    DWORD cursor = 0;
    if (own->GetCurrentPosition(&cursor, nullptr) == DS_OK && cursor == 0) {
      if (soundCountdowns_[index] > 0) {
        --soundCountdowns_[index];
        busy = true;
      } else {
        own->Stop();
        soundCountdowns_[index] = kCountdownStart;
      }
    } else {
      busy = true;
    }
  }

  IDirectSoundBuffer* target = own;
  if (busy) {
    if (freeChannel < 0) {
      // Strict < keeps the lowest-numbered of equally quiet channels.
      int quietest = 0;
      for (int channel = 1; channel < kChannelCount; ++channel) {
        if (channelVolumes_[channel] < channelVolumes_[quietest]) {
          quietest = channel;
        }
      }
      if (volume - kStealMargin < channelVolumes_[quietest]) {
        return 0;
      }
      FreeChannel(quietest);
      freeChannel = quietest;
    }
    IDirectSoundBuffer* duplicate = nullptr;
    // If no duplicate can be made, the own buffer is cut and restarted, and a stolen channel stays
    // free.
    if (directSound_->DuplicateSoundBuffer(own, &duplicate) == DS_OK) {
      channelBuffers_[freeChannel] = duplicate;
      channelVolumes_[freeChannel] = volume;
      channelCountdowns_[freeChannel] = kCountdownStart;
      target = duplicate;
    }
  }
  target->SetCurrentPosition(0);
  target->SetPan(pan);
  target->SetVolume(volume);
  return PlayBuffer(target, index, 0) == DS_OK ? 1 : 0;
}

// Unlike StopAll, this also frees the slot for other owners; owner and row stay until the next
// StartLoop.
void CSound::StopSlot(LoopSlot& slot) {
  if (slot.buffer != nullptr) {
    slot.buffer->Stop();
    if (!slot.ownBuffer) {
      ReleaseFully(slot.buffer);
    }
  }
  slot.buffer = nullptr;
  slot.ownBuffer = false;
  slot.inUse = false;
}

int CSound::StartLoop(LoopSlot& slot, std::uint32_t owner, int index, int volume, int pan,
                      DWORD frequency) {
  // These are written before the buffer check, so a row with no buffer still holds the slot in use
  // and returns 0.
  slot.inUse = true;
  slot.owner = owner;
  slot.index = index;
  slot.volume = volume;
  IDirectSoundBuffer* own = soundBuffers_[index];
  if (own == nullptr) {
    return 0;
  }
  // An existing buffer is kept, so a repeated call only updates pan, volume and frequency and
  // plays it again.
  if (slot.buffer == nullptr) {
    if (directSound_->DuplicateSoundBuffer(own, &slot.buffer) != DS_OK) {
      // Kept in the slot, so that the slot's stop silences it.
      slot.buffer = own;
      slot.ownBuffer = true;
    }
  }
  IDirectSoundBuffer* buffer = slot.buffer;
  buffer->SetPan(pan);
  buffer->SetVolume(volume);
  buffer->SetFrequency(frequency);
  return PlayBuffer(buffer, index, DSBPLAY_LOOPING) == DS_OK ? 1 : 0;
}

int CSound::PlayLoop(std::uint32_t owner, SoundCode code, int distance, int bearing) {
  if (enabled_ == 0 || directSound_ == nullptr) {
    return 0;
  }
  const int index = static_cast<int>(code & kSoundIndexMask);
  // Frequency comes from the bits above the row.
  DWORD frequency = (code >> kSoundFrequencyShift) & kSoundFrequencyMask;
  const bool stopRequest = index == static_cast<int>(kSoundStopIndex);
  if (stopRequest) {
    frequency = 0;
  } else if (index >= kSoundCount) {
    return 0;
  }
  int pan = 0;
  int volume = 0;
  if ((code & SOUND_POSITIONAL) != 0) {
    // Unlike a one-shot, a positional loop is panned at any distance. Distance 50 gives (10 - 50)
    // x 15 = -600, or -1600 when quiet, before the row's attenuation.
    pan = PanOf(bearing);
    if (distance > kLoopFullLevel) {
      volume = (kLoopFullLevel - std::min(distance, kFarthestLevelDistance)) * kLoopFade;
    }
  }
  if ((code & SOUND_QUIET) != 0) {
    volume -= kQuietLoop;
  }
  // A stop request names no row.
  if (!stopRequest) {
    volume -= kSoundTable[index].attenuation;
  }

  const bool audible = distance <= kLoopRange && frequency >= kLowestLoopFrequency;
  LoopSlot* owned = nullptr;
  LoopSlot* freeSlot = nullptr;
  LoopSlot* candidate = nullptr;
  // A holder at -900 gives way to an audible newcomer at -900 or louder, which takes the slot
  // over; one at -1200 is refused. With no holder, the last free slot in the array is used.
  if ((owner & kKindMask) == KIND_PERSONAL_DEFENSE) {
    // Every personal defense shares one slot; a quieter newcomer is refused, and so is one that
    // would only stop it: passing the slot to it would cut the holder's hum.
    for (LoopSlot& slot : loopSlots_) {
      if (!slot.inUse) {
        freeSlot = &slot;
        continue;
      }
      if ((slot.owner & kKindMask) == KIND_PERSONAL_DEFENSE) {
        if (slot.owner != owner && (!audible || slot.volume > volume)) {
          return 0;
        }
        owned = &slot;
        break;
      }
    }
  } else {
    // Slots at -10000 or lower never become candidates. The scan stops at the owner's own slot;
    // otherwise it notes the last free slot and an in-use slot of the same row. That slot may be
    // taken over, leaving its owner without it.
    int level = -10000;
    for (LoopSlot& slot : loopSlots_) {
      if (slot.inUse && slot.owner == owner) {
        owned = &slot;
        break;
      }
      if (!slot.inUse) {
        freeSlot = &slot;
      } else if (slot.index == index && volume > level && slot.volume > level) {
        candidate = &slot;
        level = slot.volume;
      }
    }
  }

  // A new loop prefers a free slot to taking over another owner's same-row slot.
  if (owned == nullptr) {
    if (!audible) {
      return 0;
    }
    if (freeSlot != nullptr) {
      return StartLoop(*freeSlot, owner, index, volume, pan, frequency);
    }
    if (candidate != nullptr) {
      return StartLoop(*candidate, owner, index, volume, pan, frequency);
    }
    return 0;
  }
  // A changed row stops the old duplicate, so StartLoop makes one of the new row; an inaudible
  // loop frees its slot and returns 0.
  if (!audible || owned->index != index) {
    StopSlot(*owned);
    owned->index = index;
    if (!audible) {
      return 0;
    }
  }
  // Same row and audible: the slot's buffer is kept and adjusted in place.
  return StartLoop(*owned, owner, index, volume, pan, frequency);
}
