// The code-page tables as other areas reach them.
#pragma once

#include "codepages/code_pages.h"
