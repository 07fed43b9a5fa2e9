#include "controls/Button.h"
#include "library/Album.h"
