#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace orvanta {

template <class Signature>
class FunctionRef;

// A borrowed callable: two words, never allocates, never owns. The pill's classifier asks its callers
// several questions on every key event, and building a std::function for each would allocate per key.
// It must not outlive the callable it refers to, so it only ever serves as a parameter.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
             !std::is_function_v<std::remove_reference_t<F>> && std::is_invocable_r_v<R, F&, Args...>)
        FunctionRef(F&& callable)
    noexcept  // NOLINT(google-explicit-constructor): lambdas pass straight in
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, Args... args) -> R {
              return std::invoke(*static_cast<std::remove_reference_t<F>*>(object),
                                 std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace orvanta
