// Keeps a second copy of the game from starting beside a running one (per user). The lock file
// lies in a folder nobody else can reach, found from the user alone (never from variables that
// differ between a desktop session, su and cron), and a lock that cannot be had safely keeps the
// game from starting rather than letting two copies run.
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

// The lock's folder: the setting when it is given and not empty (tests and benchmarks that run
// copies side by side), else /tmp/darkmaze-UID for the effective user.
std::string lockFolder(const char* setting);

// Locks darkmaze.lock in folder, an absolute path, made mode 0700 when missing and checked (on
// the opened folder too) to be our own folder, not a link, with no permission bits for group or
// others. The lock file is opened without following a link and must be our own plain file. The
// caller closes fd.
Attempt tryLock(const std::string& folder);

// Takes the game's lock in lockFolder($DARKMAZE_LOCK_DIR). Held until release; problem is set
// when Unsafe. Taking it again while held gives Ours.
Claim claim(std::string& problem);
// Lets the lock go (nothing when not held). The file stays: removing it could let a third copy
// lock a new file while the second holds the old.
void release();

}  // namespace single_instance
