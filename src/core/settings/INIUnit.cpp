#include "settings/INIUnit.h"
