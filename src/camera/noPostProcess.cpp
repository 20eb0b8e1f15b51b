#include "camera/noPostProcess.hpp"
