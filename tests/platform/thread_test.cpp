/*
 * Tests threads and critical sections. CreateThread runs a function with one pointer argument, and
 * the function's return value becomes the thread's exit code. WaitForSingleObject waits for a
 * thread to end. Priority changes are accepted but have no effect. Critical sections serialise
 * threads and can be entered again by the thread that holds them.
 */
#include "platform/kernel/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/kernel/sync.h"

namespace {

DWORD CountTo(LPVOID parameter) {
  auto* counter = static_cast<std::atomic<int>*>(parameter);
  for (int i = 0; i < 1000; ++i) {
    ++*counter;
  }
  return 42;
}

TEST(Threads, CreateWaitAndExitCode) {
  std::atomic<int> counter{0};
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, CountTo, &counter, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  // An INFINITE wait returns WAIT_OBJECT_0 only after CountTo has finished, so the counter and the
  // exit code can be read safely afterwards.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(counter.load(), 1000);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, PriorityCallsSucceedWithoutEffect) {
  HANDLE self = GetCurrentThread();
  EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_TIME_CRITICAL));
  // The priority still reads NORMAL after TIME_CRITICAL was set.
  EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_NORMAL);
  // Closing the handle returned by GetCurrentThread succeeds.
  EXPECT_TRUE(CloseHandle(self));
}

TEST(Threads, WaitOnSomethingElseFails) {
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

struct SharedCount {
  CRITICAL_SECTION section;
  long value = 0;
};

DWORD AddUnderLock(LPVOID parameter) {
  auto* shared = static_cast<SharedCount*>(parameter);
  for (int i = 0; i < 10000; ++i) {
    EnterCriticalSection(&shared->section);
    // Each thread enters twice before leaving twice; a lock that could not be re-entered would
    // block its own holder on the second enter.
    EnterCriticalSection(&shared->section);  // recursive, as on Windows
    ++shared->value;
    LeaveCriticalSection(&shared->section);
    LeaveCriticalSection(&shared->section);
  }
  return 0;
}

TEST(CriticalSection, SerialisesAndIsRecursive) {
  SharedCount shared;
  InitializeCriticalSection(&shared.section);
  HANDLE a = CreateThread(nullptr, 0, AddUnderLock, &shared, 0, nullptr);
  HANDLE b = CreateThread(nullptr, 0, AddUnderLock, &shared, 0, nullptr);
  WaitForSingleObject(a, INFINITE);
  WaitForSingleObject(b, INFINITE);
  CloseHandle(a);
  CloseHandle(b);
  // Two threads each add 10000 under the lock, giving 20000; any increment lost for want of
  // serialisation would leave the total short.
  EXPECT_EQ(shared.value, 20000);
  DeleteCriticalSection(&shared.section);
  // DeleteCriticalSection sets the section's lock field to null.
  EXPECT_EQ(shared.section.lock, nullptr);
}

}  // namespace
