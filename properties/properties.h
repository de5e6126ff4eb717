// Attributes and property sets as other areas reach them: the property
// data of the project and the update from the configuration. Other areas
// include only this header.
#pragma once

#include "properties/property_data.h"
