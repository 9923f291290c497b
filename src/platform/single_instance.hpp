// Keeps a second copy of the game from starting beside a running one (per user).
#pragma once

namespace single_instance {

enum class Claim { Ours, HeldByAnother, NoLockFile };

// Takes the lock file ($XDG_RUNTIME_DIR, else /tmp, named darkmaze-<uid>.lock). NoLockFile when
// the file cannot be made: the game then runs unguarded.
Claim claim();
// Lets the lock go (nothing when not held).
void release();

}  // namespace single_instance
