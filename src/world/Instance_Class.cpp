#include "world/Instance_Class.h"
