// A guard around calls into the Vorbis decoder. libvorbis divides by numbers that a hostile file
// can make zero, and an integer division by zero traps (SIGFPE) rather than returning an error.
// The walk before it refuses codebooks without dimensions, but a chained file whose headers are
// all sound still makes the decoder divide by zero as it passes from one link to the next, which
// no header shows:
// inside a guarded call on this thread, such a trap ends the call with a failure instead of the
// game. A trap anywhere else, and a SIGFPE sent by kill, is left to whatever handled it before.
#pragma once

namespace kitsound {

// Installs the trap handler (once; safe to call again). Call before the first guarded call.
void catchDecodeTraps();

// Runs call(context) and keeps its answer in result; false (result untouched) when it trapped.
// After a trap the decoder that call worked on is in an unknown state and must not be used again.
bool runGuarded(long (*call)(void* context), void* context, long& result);

}  // namespace kitsound
