/*
 * Keeps server weather events as heap copies in a list capped at kCapacity. Push copies an event
 * in, and TakeDue hands the head back by value once its start has come. Refuse logs only the first
 * dropped event of each queue.
 */
#include "battle/effects/weather_queue.h"

#include <memory>
#include <new>

#include "battle/core/list_data.h"
#include "battle/core/log.h"

CLinkedList InitWeatherQueue() { return CLinkedList(); }

CWeatherQueue::~CWeatherQueue() { DeleteData<WeatherEvent>(events_); }

bool CWeatherQueue::Push(const WeatherEvent& event) {
  if (events_.GetCount() >= kCapacity) {
    Refuse(event);
    return false;
  }
  // The unique_ptr owns the copy until the list takes it, so a failed insert frees it; release
  // comes only after success.
  std::unique_ptr<WeatherEvent> copy(new (std::nothrow) WeatherEvent(event));
  if (copy == nullptr || events_.InsertAfter(copy.get()) == nullptr) {
    Refuse(event);
    return false;
  }
  copy.release();
  return true;
}

void CWeatherQueue::Refuse(const WeatherEvent& event) {
  if (refusalLogged_) {
    return;
  }
  // Set once and never cleared, so later refusals go unlogged.
  refusalLogged_ = true;
  LogPrintf(0, "weather event dropped: type %u, start %u, end %u; %u events are queued", event.type,
            event.start, event.end, events_.GetCount());
}

std::optional<WeatherEvent> CWeatherQueue::TakeDue(std::uint32_t dayClock) {
  ListNode* head = events_.GetHeadNode();
  // Only the head is tested: a start above dayClock means not yet due.
  if (head == nullptr || static_cast<const WeatherEvent*>(head->data)->start > dayClock) {
    return std::nullopt;
  }
  // The copy is returned by value, and the unique_ptr then frees the removed heap copy.
  const std::unique_ptr<WeatherEvent> due(static_cast<WeatherEvent*>(events_.RemoveAt(head)));
  return *due;
}
