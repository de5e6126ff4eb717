// The element converters as other areas reach them; for now the
// association of coverings. Other areas include only this header.
#pragma once

#include "convert/coverings.h"
