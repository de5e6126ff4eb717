// The host element records: the add-on's element records and everything
// that fills, stores and queries them over the host's element model. Other
// areas include only this header.
#pragma once

#include "addon/elements/api_element.h"
#include "addon/elements/arc_points.h"
#include "addon/elements/attribute_creation.h"
#include "addon/elements/conversion_fields.h"
#include "addon/elements/elem_builders.h"
#include "addon/elements/elem_host.h"
#include "addon/elements/elem_libparts.h"
#include "addon/elements/elem_params.h"
#include "addon/elements/elem_record.h"
#include "addon/elements/elem_user_data.h"
#include "addon/elements/elem_write_back.h"
#include "addon/elements/host_lookups.h"
#include "addon/elements/lib_part_registry.h"
#include "addon/elements/storey_levels.h"
#include "addon/elements/unit_factors.h"
