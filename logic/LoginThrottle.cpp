// Failed password attempts per login name, and the waits they bring.
#include "logic/LoginThrottle.h"

#include "core/Kit.h"
#include "core/Value.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <map>

namespace reg {

namespace {

using Clock = std::chrono::steady_clock;

struct Failures {
    int count = 0;
    Clock::time_point last{};
};

LoginClock gClock;
std::map<std::string, Failures> gFailures;

Clock::time_point now() {
    return gClock ? gClock() : Clock::now();
}

std::string keyOf(std::string_view name) {
    return ZUPPER(trimView(name));
}

} // namespace

std::chrono::seconds waitAfterFailures(int failures) {
    if (failures < kFreeLoginAttempts)
        return std::chrono::seconds{0};
    // Doubling past the longest wait would overflow long before it mattered: stop at it.
    std::chrono::seconds wait = kFirstLoginWait;
    for (int n = kFreeLoginAttempts; n < failures && wait < kLongestLoginWait; ++n)
        wait *= 2;
    return std::min(wait, kLongestLoginWait);
}

std::chrono::seconds loginWait(std::string_view name) {
    const auto found = gFailures.find(keyOf(name));
    if (found == gFailures.end())
        return std::chrono::seconds{0};
    const Clock::time_point until = found->second.last + waitAfterFailures(found->second.count);
    const Clock::time_point at = now();
    if (at >= until)
        return std::chrono::seconds{0};
    // Whole seconds, as the window counts them down; never more than the longest wait.
    return std::min(std::chrono::ceil<std::chrono::seconds>(until - at), kLongestLoginWait);
}

void noteLoginFailure(std::string_view name) {
    Failures& f = gFailures[keyOf(name)];
    ++f.count;
    f.last = now();
}

void noteLoginSuccess(std::string_view name) {
    gFailures.erase(keyOf(name));
}

std::string loginWaitText(std::chrono::seconds wait) {
    if (wait.count() == 1)
        return kit().translate(kMessageContext,
                               REG_TR_NOOP("Messages", "Too many wrong passwords. Try again in 1 second."));
    return translatedWith(kMessageContext,
                          REG_TR_NOOP("Messages", "Too many wrong passwords. Try again in %1 seconds."),
                          std::to_string(wait.count()));
}

void setLoginClock(LoginClock clock) {
    gClock = std::move(clock);
}

void forgetLoginFailures() {
    gFailures.clear();
}

} // namespace reg
