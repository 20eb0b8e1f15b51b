#include "hazards/lineeditor.hpp"
