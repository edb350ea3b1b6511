// The wait after wrong passwords: failed attempts counted per login name, in this process's memory
// only (a new start of the program counts from nothing; docs/privacy.md says why that is enough),
// and the wait each name must keep before its next attempt. The login and the lock's unlock count
// alike, under the same name. Time comes from a clock that a test replaces, so that no test waits.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace reg {

using LoginClock = std::function<std::chrono::steady_clock::time_point()>;

// Wrong passwords a name may have before any wait; the first wait, doubled after each further wrong
// password; and the longest wait, which every wait ends within, whoever the user is (nobody is shut
// out for good, an administrator no more than anyone).
inline constexpr int kFreeLoginAttempts = 5;
inline constexpr std::chrono::seconds kFirstLoginWait{5};
inline constexpr std::chrono::seconds kLongestLoginWait{300};

// The wait after `failures` wrong passwords in a row: none below kFreeLoginAttempts, then
// kFirstLoginWait, doubled with each further one up to kLongestLoginWait.
std::chrono::seconds waitAfterFailures(int failures);

// How long the name must still wait before its next attempt, in whole seconds rounded up; zero
// when it may try now. Names are counted without their surrounding blanks and blind to letter case,
// so that "ana " cannot try again beside "ANA"; a name nobody registered is counted as any other, so
// that the wait tells nothing of who is registered.
std::chrono::seconds loginWait(std::string_view name);
// A wrong password for the name: its count grows by one and its wait starts now.
void noteLoginFailure(std::string_view name);
// The right password for the name: its count starts again from nothing.
void noteLoginSuccess(std::string_view name);

// "Too many wrong passwords. Try again in 20 seconds." for a wait, in the program's language (the
// kit's translation under "Messages").
std::string loginWaitText(std::chrono::seconds wait);

// The clock the waits are measured by; an empty one restores the steady clock. For tests.
void setLoginClock(LoginClock clock);
// Forgets every count, as a new start of the program does. For tests.
void forgetLoginFailures();

} // namespace reg
