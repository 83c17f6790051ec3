#include "app/MeridelFrmUnit.h"
