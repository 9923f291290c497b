// Keeps a second copy of the game from starting beside a running one (per user). The lock file
// lies in a folder nobody else can write, and a lock that cannot be had safely keeps the game
// from starting rather than letting two copies run.
#pragma once

#include <string>

namespace single_instance {

enum class Claim { Ours, HeldByAnother, Unsafe };

struct Attempt {
    Claim claim = Claim::Unsafe;
    int fd = -1;          // the locked file when Ours, else -1
    std::string path;     // the lock file's path (or the folder's, when that was at fault)
    std::string problem;  // why, when Unsafe
};

// Locks darkmaze.lock in runtimeDir when that is a folder of ours (not a link) that group and
// others cannot write; otherwise (null, empty, missing or unfit) in tempRoot/darkmaze-UID, made
// mode 0700 and checked to be our own folder, not a link, closed to group and others. The lock
// file is opened without following a link and must be our own plain file. The caller closes fd.
Attempt tryLock(const char* runtimeDir, const std::string& tempRoot);

// Takes the game's lock: $XDG_RUNTIME_DIR, else under $TMPDIR (when absolute) or /tmp. Held
// until release; problem is set when Unsafe. Taking it again while held gives Ours.
Claim claim(std::string& problem);
// Lets the lock go (nothing when not held). The file stays: removing it could let a third copy
// lock a new file while the second holds the old.
void release();

}  // namespace single_instance
