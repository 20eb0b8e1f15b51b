#pragma once
// Internal to the physics module: the answers of our own trigger overlap pass, remembered per pair of shapes.
// The camera's edge zones slide along the walls and ask the same questions every step. The answer must be Box2D's
// (its bounding boxes, then its shape test, in floats). Where the shapes' own distance, worked exactly, is well clear
// of touching, Box2D's test cannot say otherwise, and that margin (the room) is how far the two may slide against
// each other before it has to be looked at again: while neither shape was rebuilt and neither body turned, the
// answer is remembered. Only shapes about touching go to Box2D's test, every time.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class b2Fixture;

namespace ke {

class OverlapMemo {
 public:
  // Whether child `child` of `f` overlaps one of the children of `g`, as Box2D's tests on the bodies' current poses
  // say (the fixtures' boxes, then the shapes). `buildF` and `buildG` tell a shape from an earlier one that lived at
  // the same address.
  bool overlaps(const b2Fixture& f, int32_t child, const b2Fixture& g, uint64_t buildF, uint64_t buildG);
  // After each pass.
  void endPass() { ++pass_; }
  void clear();

  // Checks every remembered answer against the exact test (for tests): a difference counts as a miss.
  void setVerify(bool on) { verify_ = on; }
  struct Counts {
    uint64_t exact = 0;       // Box2D's shape test run (the shapes were about touching)
    uint64_t measured = 0;    // answered by the shapes' distance, clear of touching
    uint64_t remembered = 0;  // answered from memory
    uint64_t misses = 0;      // verify: answers Box2D's test contradicted
  };
  const Counts& counts() const { return counts_; }
  size_t size() const { return used_; }

 private:
  struct Key {
    const b2Fixture* f = nullptr;
    const b2Fixture* g = nullptr;
    int32_t child = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    uint64_t buildF = 0, buildG = 0;
    float pF[2] = {}, pG[2] = {};  // the bodies' positions at the exact test
    float qF[2] = {}, qG[2] = {};  // and their rotations (sine, cosine): any turn ends the entry
    double room = 0;               // how far the two may slide against each other with the answer unchanged
    bool hit = false;
  };
  // Open addressing on a power-of-two table: the lookup is a multiply and a probe or two. Pairs not asked about in
  // the last two passes are dropped when the table is remade.
  Entry* find(const Key& k);
  bool answer(const Entry& e, const b2Fixture& f, int32_t child, const b2Fixture& g);
  void remake(size_t capacity);
  std::vector<Entry> slots_;  // an empty slot has no `f`
  std::vector<uint32_t> asked_;  // when each slot was last asked, by pass
  size_t used_ = 0;
  uint32_t pass_ = 1;
  bool verify_ = false;
  Counts counts_;
};

}  // namespace ke
