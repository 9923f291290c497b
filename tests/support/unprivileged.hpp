// Checks that need a user without privileges: root reads every file whatever its mode.
#pragma once

#include <functional>

// Runs check as the unprivileged user "nobody" in a child process when this process is root,
// else here; whether it passed.
bool passesWithoutPrivileges(const std::function<bool()>& check);
