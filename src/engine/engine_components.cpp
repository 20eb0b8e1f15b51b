/*
 * Fills a component registry with the engine's own component types, one add call per type, so that
 * they can be looked up there when objects are built.
 */
#include "engine/registry.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_player.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/area_effector2d.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "engine/physics/polygon_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/render_fwd.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_slider.hpp"
#include "engine/ui/ui_text.hpp"


// Every engine-level component type, by name. Game components have their own list (src/app/game_components.cpp, which calls each folder's list).
namespace ke {

// Works on the registry passed in, so each Engine fills its own. The Engine constructor calls this
// before it reads the scene list, which puts the types in place before any scene can be loaded. A
// new engine-level type needs its header included above and its own add line here.
void registerEngineComponents(ComponentRegistry& r) {
  r.add<Animator>();
  r.add<ClipPlayer>();
  r.add<AudioSource>();
  r.add<ParticleSystem>();
  r.add<Camera>();
  r.add<Renderer2D>();
  r.add<SpriteRenderer>();
  r.add<LineRenderer>();
  r.add<TiledSprite>();
  r.add<Backdrop>();
  r.add<PostEffect>();
  r.add<UICanvas>();
  r.add<UIRect>();
  r.add<UIGraphic>();
  r.add<UIImage>();
  r.add<UIText>();
  r.add<UIButton>();
  r.add<UISlider>();
  r.add<Rigidbody2D>();
  r.add<Collider2D>();
  r.add<BoxCollider2D>();
  r.add<CircleCollider2D>();
  r.add<EdgeCollider2D>();
  r.add<PolygonCollider2D>();
  r.add<AreaEffector2D>();
}

}  // namespace ke
