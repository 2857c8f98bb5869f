#include "scripttestsupport.h"
