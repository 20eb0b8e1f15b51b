#include "camera/ScaleWithScreen.hpp"
