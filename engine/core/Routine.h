#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A frame-stepped routine on a component, written as a C++20 coroutine:
//
//   Routine Blink() { for (;;) { co_await WaitSeconds(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// It runs inside StartRoutine up to its first wait, then the frame loop resumes it once
// its wait is over. A routine may co_await another Routine, which runs to its end first.
class Routine {
public:
    enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double remaining = 0;
        int64_t frameSet = 0;
        std::function<bool()> until;
        std::coroutine_handle<promise_type> child;   // the nested routine being awaited (owned)
        std::coroutine_handle<promise_type> parent;  // the routine awaiting us

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto p = h.promise().parent) return p;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it in place until it ends. The awaiting routine owns it from
    // then on (the temporary Routine gives it up), so stopping the outer routine frees the
    // whole chain exactly once.
    struct Awaiter {
        Handle child;
        Handle parent{};
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle p) noexcept {
            parent = p;
            p.promise().child = child;
            p.promise().wait = WaitKind::None;
            child.promise().parent = p;
            return child;
        }
        void await_resume() noexcept {
            // The child has ended: free it now rather than with the parent.
            if (parent && parent.promise().child) {
                parent.promise().child.destroy();
                parent.promise().child = {};
            }
        }
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

    // The innermost routine that is currently waiting.
    static Handle Leaf(Handle root);

private:
    Handle handle_;
};

namespace detail {
int64_t CurrentFrame();
struct WaitAwaiter {
    Routine::WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.remaining = seconds;
        p.frameSet = CurrentFrame();
        p.until = std::move(until);
    }
    void await_resume() noexcept {}
};
}  // namespace detail

// Resumes after the given seconds of scaled time (never in the frame it was asked).
inline detail::WaitAwaiter WaitSeconds(float seconds) {
    return {Routine::WaitKind::Seconds, seconds, {}};
}
// Resumes after the given seconds of unscaled time.
inline detail::WaitAwaiter WaitRealSeconds(float seconds) {
    return {Routine::WaitKind::RealSeconds, seconds, {}};
}
// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() { return {Routine::WaitKind::NextFrame, 0, {}}; }
// Resumes in the first later frame in which the condition holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {Routine::WaitKind::Until, 0, std::move(condition)};
}

using RoutineId = uint64_t;

}  // namespace engine
