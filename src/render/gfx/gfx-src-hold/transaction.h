#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace orvanta::gfx {

struct CompletionGroup;

// Groups changes to layer trees on one thread. Nothing ever animates implicitly, so a transaction only
// decides when callbacks run: stop callbacks of animations replaced or removed inside it run when the
// outermost transaction commits, and a completion runs after the animations added under it have all
// stopped and a frame painted after the commit has been presented.
class Transaction final {
public:
    static void begin();
    // Commits the innermost open transaction; a commit with none open does nothing.
    static void commit();
    static int depth();

    // Runs `completion` once everything added under the innermost open transaction (nested ones
    // included) has finished and reached the screen. Set it before adding the animations it waits for.
    // Without an open transaction it waits only for the next presented frame.
    static void setCompletion(std::function<void()> completion);

    // The host calls this on the thread that made the changes, once a frame is on screen.
    static void framePresented();

    // For layers: enlists an animation added now with the completions it holds back, and queues stop
    // callbacks.
    static std::vector<std::shared_ptr<CompletionGroup>> joinOpenGroups();
    static void stopped(const std::vector<std::shared_ptr<CompletionGroup>>& groups);
    static void deferStop(std::function<void(bool)> callback, bool finished);
};

// Opens a transaction for the scope it lives in.
class TransactionScope final {
public:
    TransactionScope() { Transaction::begin(); }
    ~TransactionScope() { Transaction::commit(); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

}  // namespace orvanta::gfx
