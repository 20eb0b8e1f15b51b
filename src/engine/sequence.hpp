#pragma once
// Timed sequences as C++20 coroutines. A sequence belongs to a scene object: deactivating or destroying the object
// ends it (its frame is destroyed, so RAII cleanup runs); disabling the component does not.
//   ke::Sequence Turret::salvo() { for (int i = 0; i < 3; ++i) { fire(); co_await ke::seconds(0.2f); } }
// Coroutines take parameters by value; lambdas that become coroutines capture nothing.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "engine/symbol.hpp"

namespace ke {

class Component;
class GameObject;
class Scheduler;
struct SeqEntry;

enum class WaitKind { None, NextFrame, EndOfFrame, FixedStep, ScaledTime, RealTime, While, Until };

struct WaitSpec {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  std::function<bool()> pred;
  bool atEndOfFrame = false;  // predicate waits: checked at the end of the frame instead of after the frame's updates
};

class Sequence {
 public:
  struct promise_type {
    SeqEntry* entry = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Sequence() = default;
  explicit Sequence(std::coroutine_handle<promise_type> h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  // Awaiting a sequence runs it nested: the caller goes on when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    h_.promise().entry = parent.promise().entry;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

  std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

 private:
  std::coroutine_handle<promise_type> h_;
};

struct WaitAwaiter {
  WaitSpec what;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h);
  void await_resume() const noexcept {}
};

// Seconds of scaled game time (stand still while the time scale is 0).
inline WaitAwaiter seconds(float s) { return {{WaitKind::ScaledTime, s, {}, false}}; }
// Seconds of real time.
inline WaitAwaiter realSeconds(float s) { return {{WaitKind::RealTime, s, {}, false}}; }
inline WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0, {}, false}}; }
inline WaitAwaiter endOfFrame() { return {{WaitKind::EndOfFrame, 0, {}, false}}; }
inline WaitAwaiter nextFixedStep() { return {{WaitKind::FixedStep, 0, {}, false}}; }
// Waits while / until the predicate holds, checked once per frame (from the next frame on).
inline WaitAwaiter waitWhile(std::function<bool()> p, bool atEndOfFrame = false) {
  return {{WaitKind::While, 0, std::move(p), atEndOfFrame}};
}
inline WaitAwaiter waitUntil(std::function<bool()> p, bool atEndOfFrame = false) {
  return {{WaitKind::Until, 0, std::move(p), atEndOfFrame}};
}

struct SeqEntry {
  Scheduler* scheduler = nullptr;
  ObjRef owner;
  GameObject* ownerRaw = nullptr;
  Component* component = nullptr;
  Symbol name = 0;
  std::coroutine_handle<Sequence::promise_type> root;
  std::coroutine_handle<> resumePoint;
  WaitSpec wait;
  int64_t waitFrame = 0;
  int64_t waitFixed = 0;
  int64_t untilNs = 0;
  bool dead = false;
  bool running = false;
};

struct Time;

class Scheduler {
 public:
  enum class Phase { FixedStep, Update, EndOfFrame };
  explicit Scheduler(const Time& t, std::function<void(const std::string&)> onError)
      : time_(t), onError_(std::move(onError)) {}
  ~Scheduler();

  void start(Component& owner, Sequence seq, Symbol name);
  void stop(Component& owner, Symbol name);
  void stopAll(Component& owner);
  void stopOwnedBy(GameObject* o);
  bool running(const Component& owner, Symbol name) const;
  void run(Phase phase);
  void purgeDead();
  size_t activeCount() const;

  const Time& time() const { return time_; }

 private:
  void resume(SeqEntry& e);
  void kill(SeqEntry& e);
  bool ready(const SeqEntry& e, Phase phase) const;

  const Time& time_;
  std::function<void(const std::string&)> onError_;
  std::vector<std::unique_ptr<SeqEntry>> entries_;
};

}  // namespace ke
