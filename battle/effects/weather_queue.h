// The weather events the server sent ahead of their start, in order of arrival, each a heap copy
// in a linked list. Only the head is ever due: an event whose start has come waits behind an
// earlier one whose start has not. The queue lives as long as the library; the world stop does not
// empty it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "battle/core/linked_list.h"
#include "battle/effects/weather_messages.h"

// The empty list the queue starts as; the game session's queue is made so when the library loads.
CLinkedList InitWeatherQueue();

class CWeatherQueue {
 public:
  // Far beyond any schedule a server sends (768 KB of events): a server that floods the queue
  // cannot exhaust memory.
  static constexpr std::size_t kCapacity = 65536;

  CWeatherQueue() = default;
  // Frees the events still queued.
  ~CWeatherQueue();
  CWeatherQueue(const CWeatherQueue&) = delete;
  CWeatherQueue& operator=(const CWeatherQueue&) = delete;

  // Appends a copy at the tail; false, with the event dropped, when the queue is full or no
  // memory is left. The first refusal is logged.
  bool Push(const WeatherEvent& event);
  // Takes the head when its start has come by the day clock.
  std::optional<WeatherEvent> TakeDue(std::uint32_t dayClock);

  std::size_t Count() const { return events_.GetCount(); }
  // The events, heap copies of WeatherEvent in order of arrival. A constant expression, so that
  // the session's name for it is bound at load.
  constexpr const CLinkedList& Events() const { return events_; }

 private:
  void Refuse(const WeatherEvent& event);

  CLinkedList events_ = InitWeatherQueue();
  bool refusalLogged_ = false;
};
