// Waits for what another thread of the process or the kernel does, by what can be seen of it
// rather than by a pause: the process at rest (a socket thread blocked in its wait, a server's
// thread in its accept, nothing on its way through the sockets), a reset arrived at a socket.
#pragma once

#include <cstdint>

namespace test_support {

// Whether the process was at rest at a moment during the call: every thread but the calling one
// asleep (blocked in a call) and every byte its TCP sockets sent arrived. Each thread is seen
// asleep twice, having switched no time between the two looks, and the sockets are looked at
// between them: a thread woken meanwhile (by data on its socket, a signal) has switched or still
// runs. A thread blocked on a lock the caller holds counts as asleep: call it holding none.
bool ProcessAtRest();

// Waits until ProcessAtRest: false when the hang guard passed first.
bool WaitUntilProcessAtRest();

// Waits until the TCP socket of this process bound to loopback port `localPort` has seen its
// connection end (a reset or the peer's close arrived): false when no such socket is open or the
// hang guard passed first. Nothing is read from the socket.
bool WaitUntilConnectionEndArrives(std::uint16_t localPort);

}  // namespace test_support
