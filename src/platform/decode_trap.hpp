// A guard around calls into the Vorbis decoder. libvorbis divides by numbers that a hostile file
// can make zero, and an integer division by zero traps (SIGFPE) rather than returning an error.
// The walk before it refuses every cause known (a codebook without dimensions, and one whose
// codeword lengths make no whole code, which leaves a decoder half made with books of no
// dimensions), so the guard is the net for a cause nobody has found yet: inside a guarded call on
// this thread, such a trap ends the call with a failure instead of the game. A trap anywhere else,
// and a SIGFPE sent by kill, is left to whatever handled it before.
#pragma once

namespace kitsound {

// Installs the trap handler (once; safe to call again). Call before the first guarded call.
void catchDecodeTraps();

// Runs call(context) and keeps its answer in result; false (result untouched) when it trapped.
// After a trap the decoder that call worked on is in an unknown state and must not be used again.
bool runGuarded(long (*call)(void* context), void* context, long& result);

}  // namespace kitsound
