#pragma once
// Transform helpers shared by generated scenery.
namespace ke { class GameObject; }

namespace kestrel::GO_Extensions {

// Moves `parent` to the centre of its children's world positions without moving the children.
// A parent without children is left where it is.
void CenterOnChildred(ke::GameObject& parent);

}  // namespace kestrel::GO_Extensions
