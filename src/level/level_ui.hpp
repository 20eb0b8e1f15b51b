#pragma once
// Writing to the level's user interface from the level-run components: texts, colours, animator triggers.
// Each call tolerates a missing object or component (the scene may leave a display out).
#include <string>
#include <string_view>

#include "engine/math.hpp"

namespace ke {
class GameObject;
}

namespace kestrel::ui {

void setText(ke::GameObject* o, std::string_view text);
void appendText(ke::GameObject* o, std::string_view more);
// The whole line the text is about to be typed out to, a letter at a time (see UIText::typedLine).
void setTypedLine(ke::GameObject* o, std::string_view line);
std::string text(const ke::GameObject* o);
void setTextColour(ke::GameObject* o, ke::Color c);
float fontSize(const ke::GameObject* o);
void setFontSize(ke::GameObject* o, float size);
// The text display on `o` or, failing that, below it.
ke::GameObject* textObjectIn(ke::GameObject* o);

void setImageEnabled(ke::GameObject* o, bool on);

// Layout of a user interface object: its local position (depth 0), and its height with its width kept.
void setLocalPlacement(ke::GameObject* o, ke::Vec2 pos);
void setHeight(ke::GameObject* o, float height);

// The sound source on `o`.
void playSound(ke::GameObject* o);
void stopSound(ke::GameObject* o);
void pauseSound(ke::GameObject* o);
void resumeSound(ke::GameObject* o);

// Triggers of the Animator on `o`.
void setTrigger(ke::GameObject* o, std::string_view trigger);
void resetTrigger(ke::GameObject* o, std::string_view trigger);

}  // namespace kestrel::ui
