#pragma once
// A blade going round a circle of `pointsnum` evenly spaced points (anticlockwise from the one to the right of the
// centre), easing toward each by the factor `speed` per physics step; the circle is drawn by `line`.
#include <vector>

#include "engine/game_object.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class movingCircularSaw : public ke::Component {
  KE_COMPONENT(movingCircularSaw, ke::Component)
 public:
  float speed = 1;   // easing factor per physics step (1: on the point in one step)
  float rayon = 0;   // radius
  int pointsnum = 0;
  ke::ObjRef scie;
  ke::Ref<ke::LineRenderer> line;
  ke::Vec3 goal;
  int k = 0;         // the point headed for, counted without wrapping
  float edgeSensibility = 1;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, speed, rayon, pointsnum, scie, line, goal, k, edgeSensibility).method("setgoal", &Self::setgoal);
  }
  std::string validate() const override;
  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void setgoal(int kk);

  const std::vector<ke::Vec3>& points() const { return points_; }

 private:
  void placeBlade();
  std::vector<ke::Vec3> points_;
  ke::GameObject* placed_ = nullptr;  // the blade awake() moved, and from where
  ke::Vec3 placedFrom_;  // the circle and a closing copy of point 0
};

}  // namespace kestrel
