#include "decode_trap.hpp"

#include <setjmp.h>
#include <signal.h>

#include <mutex>

namespace kitsound {

namespace {

thread_local sigjmp_buf* landing = nullptr;
struct sigaction before {};

// Whether another process or thread sent the signal (kill, tgkill, sigqueue) rather than the
// processor raising it for an instruction.
bool wasSent(const siginfo_t* info) { return info == nullptr || info->si_code <= 0; }

void onTrap(int signal, siginfo_t* info, void* context)
{
    if (landing != nullptr && !wasSent(info)) siglongjmp(*landing, 1);
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
        before.sa_sigaction(signal, info, context);
        return;
    }
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
        return;
    }
    // Nobody handled it before: the faulting instruction runs again and the trap ends the
    // process as it always would have; a sent signal is sent again, to what was there before
    // (one that was ignored stays ignored, and the guard stays).
    if (before.sa_handler == SIG_IGN && wasSent(info)) return;
    sigaction(signal, &before, nullptr);
    if (wasSent(info)) raise(signal);
}

}  // namespace

void catchDecodeTraps()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = onTrap;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGFPE, &action, &before);
    });
}

bool runGuarded(long (*call)(void* context), void* context, long& result)
{
    sigjmp_buf here;
    if (sigsetjmp(here, 1) != 0) {
        landing = nullptr;
        return false;
    }
    landing = &here;
    result = call(context);
    landing = nullptr;
    return true;
}

}  // namespace kitsound
