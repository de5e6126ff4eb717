// The IFC tree and its viewer as other areas reach them. Other areas
// include only this header.
#pragma once

#include "tree/host_texts.h"
#include "tree/ifc_tree.h"
#include "tree/tree_viewer.h"
