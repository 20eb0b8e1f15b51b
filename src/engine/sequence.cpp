/*
 * Runs coroutine sequences on behalf of components. A sequence runs at once up to its first wait;
 * await_suspend notes that wait in its entry, and run resumes the entry in the first phase where
 * ready agrees. Stopping destroys the coroutine but leaves a dead entry, which purgeDead drops
 * later. Since run walks entries_ by index up to a size taken beforehand, purgeDead must not be
 * called from inside it.
 */
#include "engine/sequence.hpp"

#include <cmath>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/time.hpp"

namespace ke {

// Wait lengths come as floats, whose binary value is a hair off the decimal one (0.1f is 0.100000001 s): rounded
// to whole microseconds, a wait of 0.1 s is six frames of 1/60 s, not seven.
static int64_t waitNs(double seconds) { return std::llround(seconds * 1e6) * 1000; }

void WaitAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
  SeqEntry* e = h.promise().entry;
  const Time& t = e->scheduler->time();
  e->wait = std::move(what);
  e->resumePoint = h;
  // Noting the current frame makes even a wait of 0 seconds last until a later frame.
  e->waitFrame = t.frame;
  e->waitFixed = t.fixedSteps;
  // At scaledNs 2000000000, a wait of 0.5 s ends at 2500000000.
  if (e->wait.kind == WaitKind::ScaledTime) e->untilNs = t.scaledNs + waitNs(e->wait.seconds);
  if (e->wait.kind == WaitKind::RealTime) e->untilNs = t.realNs + waitNs(e->wait.seconds);
}

Scheduler::~Scheduler() {
  for (auto& e : entries_)
    if (e->root) e->root.destroy();
}

void Scheduler::start(Component& owner, Sequence seq, Symbol name) {
  auto h = seq.release();
  if (!h) return;
  auto entry = std::make_unique<SeqEntry>();
  SeqEntry* e = entry.get();
  e->scheduler = this;
  e->owner = ObjRef(&owner.gameObject());
  e->ownerRaw = &owner.gameObject();
  e->component = &owner;
  e->name = name;
  e->root = h;
  e->resumePoint = h;
  // Must be set before the first resume, because await_suspend finds the entry through the
  // promise.
  h.promise().entry = e;
  // The body may start further sequences and grow entries_; e stays valid because the entry itself
  // is on the heap.
  entries_.push_back(std::move(entry));
  resume(*e);
}

void Scheduler::resume(SeqEntry& e) {
  e.wait = WaitSpec{WaitKind::None, 0, {}, false};
  // While this is set, kill only marks the entry, so a sequence that stops itself does not destroy
  // the frame it is executing in.
  e.running = true;
  e.resumePoint.resume();
  e.running = false;
  if (e.root.done()) {
    // The error lives in the promise, so it is reported before kill destroys the frame.
    if (e.root.promise().error) {
      try {
        std::rethrow_exception(e.root.promise().error);
      } catch (const std::exception& ex) {
        onError_(std::string("sequence failed: ") + ex.what());
      } catch (...) {
        onError_("sequence failed");
      }
    }
    kill(e);
  } else if (e.dead) {
    kill(e);  // stopped from inside itself: its frame can go now that it is suspended
  }
}

void Scheduler::kill(SeqEntry& e) {
  e.dead = true;
  if (e.running) return;  // destroyed once it suspends
  if (e.root) {
    // Destroying the frame runs the destructors of its locals, which may stop sequences again;
    // with root already cleared, a second kill finds nothing to destroy.
    auto r = e.root;
    e.root = {};
    r.destroy();
  }
}

void Scheduler::stop(Component& owner, Symbol name) {
  // Goes by index because kill can run code that adds entries. Several sequences may share a name,
  // and each match is stopped.
  for (size_t i = 0; i < entries_.size(); ++i) {
    SeqEntry& e = *entries_[i];
    if (!e.dead && e.component == &owner && e.name == name) kill(e);
  }
}

void Scheduler::stopAll(Component& owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    SeqEntry& e = *entries_[i];
    if (!e.dead && e.component == &owner) kill(e);
  }
}

void Scheduler::stopOwnedBy(GameObject* o) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    SeqEntry& e = *entries_[i];
    // Compares addresses only, so neither o nor the handle has to be resolved.
    if (!e.dead && e.ownerRaw == o) kill(e);
  }
}

bool Scheduler::running(const Component& owner, Symbol name) const {
  for (auto& e : entries_)
    if (!e->dead && e->component == &owner && e->name == name) return true;
  return false;
}

size_t Scheduler::activeCount() const {
  size_t n = 0;
  for (auto& e : entries_) n += e->dead ? 0 : 1;
  return n;
}

bool Scheduler::ready(const SeqEntry& e, Phase phase) const {
  const WaitSpec& w = e.wait;
  switch (w.kind) {
    case WaitKind::None: return false;
    case WaitKind::FixedStep: return phase == Phase::FixedStep && time_.fixedSteps > e.waitFixed;
    // Without a frame check, a wait begun during Update ends in the same frame; one begun in this
    // phase waits for the next pass.
    case WaitKind::EndOfFrame: return phase == Phase::EndOfFrame;
    case WaitKind::NextFrame: return phase == Phase::Update && time_.frame > e.waitFrame;
    case WaitKind::ScaledTime: return phase == Phase::Update && time_.frame > e.waitFrame && time_.scaledNs >= e.untilNs;
    case WaitKind::RealTime: return phase == Phase::Update && time_.frame > e.waitFrame && time_.realNs >= e.untilNs;
    case WaitKind::While:
    case WaitKind::Until: {
      Phase want = w.atEndOfFrame ? Phase::EndOfFrame : Phase::Update;
      // The predicate is first asked in a later frame, even if it already holds: a wait begun in
      // frame 10 is tested from frame 11.
      if (phase != want || time_.frame <= e.waitFrame) return false;
      // A missing predicate counts as false, which ends a While and keeps an Until waiting.
      bool p = w.pred ? w.pred() : false;
      return w.kind == WaitKind::While ? !p : p;
    }
  }
  return false;
}

void Scheduler::run(Phase phase) {
  size_t n = entries_.size();  // sequences started during this phase wait for the next one
  for (size_t i = 0; i < n; ++i) {
    SeqEntry& e = *entries_[i];
    // A sequence whose owner object is gone is destroyed here instead of resumed.
    if (e.dead || !e.owner.get()) {
      if (!e.dead) kill(e);
      continue;
    }
    if (ready(e, phase)) resume(e);
  }
}

void Scheduler::purgeDead() {
  // A running entry stays even when dead, since resume still uses it after the coroutine suspends.
  std::erase_if(entries_, [](const std::unique_ptr<SeqEntry>& e) { return e->dead && !e->running && !e->root; });
}

}  // namespace ke
