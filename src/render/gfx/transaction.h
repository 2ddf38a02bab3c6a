#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvanta::gfx {

struct CompletionGroup;
class Scene;

// Groups changes to the layer trees of one scene (one window or off-screen target). Nothing ever animates
// implicitly, so a transaction only decides when callbacks run: stop callbacks of animations replaced or
// removed inside it run when the outermost transaction commits, and a completion runs after the animations
// added under it have all stopped and a frame painted after the commit has been presented in this scene's
// window. Used on the thread that owns the scene.
class Transactions final {
public:
    Transactions();
    ~Transactions();
    Transactions(const Transactions&) = delete;
    Transactions& operator=(const Transactions&) = delete;

    void begin();
    // Commits the innermost open transaction; a commit with none open does nothing.
    void commit();
    int depth() const { return static_cast<int>(levels_.size()); }

    // Runs `completion` once everything added under the innermost open transaction (nested ones
    // included) has finished and reached the screen. Set it before adding the animations it waits for.
    // Without an open transaction it waits only for the next presented frame.
    void setCompletion(std::function<void()> completion);

    // The compositor calls this once one of its frames is on screen.
    void framePresented();

    // For layers: enlists an animation added now with the completions it holds back, and queues stop
    // callbacks until the outermost transaction commits.
    std::vector<std::shared_ptr<CompletionGroup>> joinOpenGroups();
    void deferStop(std::function<void(bool)> callback, bool finished);
    // Lets the completions an animation held back go; needs no scene, since the groups keep the count.
    static void stopped(const std::vector<std::shared_ptr<CompletionGroup>>& groups);

private:
    void runStops();

    std::vector<std::shared_ptr<CompletionGroup>> levels_;
    std::vector<std::pair<std::function<void(bool)>, bool>> stops_;
    std::vector<std::shared_ptr<CompletionGroup>> committed_;
};

// Opens a transaction for the scope it lives in.
class TransactionScope final {
public:
    explicit TransactionScope(Transactions& transactions) : transactions_(transactions) {
        transactions_.begin();
    }
    explicit TransactionScope(Scene& scene);
    ~TransactionScope() { transactions_.commit(); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

private:
    Transactions& transactions_;
};

}  // namespace orvanta::gfx
