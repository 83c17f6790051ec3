#include "dls/DLSRules.h"
