#include "hazards/followLine.hpp"
