// edgeGravity has no behaviour of its own: the craft reads it on entry.
#include "player/edgeGravity.hpp"
