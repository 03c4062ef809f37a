#pragma once
// How long one exchange with a server may take, and what may cancel it. Every request ends by its
// deadline: a server that drips its answer or never finishes it cannot hold a thread for longer.

#include <atomic>
#include <chrono>
#include <cstddef>

using RequestClock = std::chrono::steady_clock;

// Three times the 11 silent seconds a server is given before its answer counts as empty.
inline constexpr std::chrono::seconds requestDeadline{33};

struct RequestBounds {
    // The request fails once this passes. Extended as data arrives when allowancePerSecond is set.
    RequestClock::time_point deadline;
    // Not extended: the bound of the scope the request runs in (a batch of requests).
    RequestClock::time_point hardDeadline = RequestClock::time_point::max();
    // Bytes of answer that earn one more second: a large download that keeps coming is not cut
    // short. 0: the deadline stays.
    std::size_t allowancePerSecond = 0;
    // The request fails soon after this reads true.
    const std::atomic<bool>* cancelled = nullptr;

    bool isCancelled() const { return cancelled != nullptr && cancelled->load(); }
    RequestClock::time_point end() const { return deadline < hardDeadline ? deadline : hardDeadline; }
};

// Throws RequestCancelledException once cancelled, RequestTimeoutException once past the end.
void checkRequestBounds(const RequestBounds& bounds);

// While alive, every request made on this thread ends by `deadline` at the latest and fails once
// `cancelled` reads true (either may be left out). Scopes nest: the tightest deadline wins, and the
// innermost cancel flag given is the one a request watches.
class ScopedRequestBounds {
public:
    explicit ScopedRequestBounds(const std::atomic<bool>* cancelled,
                                 RequestClock::time_point deadline = RequestClock::time_point::max());
    ~ScopedRequestBounds();
    ScopedRequestBounds(const ScopedRequestBounds&) = delete;
    ScopedRequestBounds& operator=(const ScopedRequestBounds&) = delete;

    // The bounds of a request starting now on this thread: `ownDeadline` from now, within every
    // enclosing scope.
    static RequestBounds forNewRequest(std::chrono::steady_clock::duration ownDeadline = requestDeadline,
                                       std::size_t allowancePerSecond = 0);
    // True when a scope of this thread was cancelled.
    static bool cancelledHere();

private:
    const std::atomic<bool>* _cancelled;
    RequestClock::time_point _deadline;
    ScopedRequestBounds* _outer;
};
