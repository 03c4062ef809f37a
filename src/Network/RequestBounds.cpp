/*
 * Keeps the scopes alive on a thread as a linked list headed by innermost: a constructor pushes
 * its scope, the destructor pops it. forNewRequest folds that list into one plain RequestBounds
 * value, which checkRequestBounds then tests while the request runs.
 */
#include "Network/RequestBounds.hpp"

#include "Network/Exceptions.hpp"

namespace {

thread_local ScopedRequestBounds* innermost = nullptr;

} // namespace

ScopedRequestBounds::ScopedRequestBounds(const std::atomic<bool>* cancelled, RequestClock::time_point deadline)
        : _cancelled(cancelled), _deadline(deadline), _outer(innermost) {
    innermost = this;
}

ScopedRequestBounds::~ScopedRequestBounds() {
    // Correct as long as scopes end in reverse order on the thread that made them, as local
    // variables do.
    innermost = _outer;
}

RequestBounds ScopedRequestBounds::forNewRequest(std::chrono::steady_clock::duration ownDeadline,
                                                 std::size_t allowancePerSecond) {
    RequestBounds bounds;
    bounds.deadline = RequestClock::now() + ownDeadline;
    bounds.allowancePerSecond = allowancePerSecond;
    // With an outer scope ending in 10 s and an inner one in 20 s, hardDeadline becomes the 10 s.
    for (const ScopedRequestBounds* scope = innermost; scope != nullptr; scope = scope->_outer) {
        if (scope->_deadline < bounds.hardDeadline)
            bounds.hardDeadline = scope->_deadline;
        if (bounds.cancelled == nullptr)
            bounds.cancelled = scope->_cancelled;
    }
    return bounds;
}

bool ScopedRequestBounds::cancelledHere() {
    // Outer flags count here too, even when an inner scope has its own.
    for (const ScopedRequestBounds* scope = innermost; scope != nullptr; scope = scope->_outer)
        if (scope->_cancelled != nullptr && scope->_cancelled->load())
            return true;
    return false;
}

void checkRequestBounds(const RequestBounds& bounds) {
    if (bounds.isCancelled())
        throw RequestCancelledException("Cancelled");
    if (RequestClock::now() >= bounds.end())
        throw RequestTimeoutException("Timed out: the server did not complete its answer in time");
}
