// The geometry kernel as other areas reach it: the code-page tables.
#pragma once

#include "geometry/code_pages.h"
