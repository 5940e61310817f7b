// Making a game object whose allocation may fail without ending the game: the allocation hook is
// asked first, and a refused or failed allocation gives null, so the caller skips the one object.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "platform/kernel/allocation_hook.h"

// A record (a list node) takes its fields in order, a class its constructor's arguments.
template <typename T, typename... Args>
T* NewOrNull(Args&&... args) {
  if (!platform::AllocationAllowed(sizeof(T))) {
    return nullptr;
  }
  if constexpr (std::is_aggregate_v<T>) {
    return new (std::nothrow) T{std::forward<Args>(args)...};
  } else {
    return new (std::nothrow) T(std::forward<Args>(args)...);
  }
}

// A new member of an object kind that joins its list as it is made (and reports it by
// IsListed): null when it cannot be allocated or made and listed. One that did not get listed is
// deleted at once, since nothing would ever find it to delete it.
template <typename T, typename... Args>
T* NewListed(Args&&... args) {
  T* object = NewOrNull<T>(std::forward<Args>(args)...);
  if (object != nullptr && !object->IsListed()) {
    delete object;
    return nullptr;
  }
  return object;
}
