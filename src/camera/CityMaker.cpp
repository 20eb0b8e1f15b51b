#include "camera/CityMaker.hpp"
