// The element-record layer of the host boundary (target pl_hostapi_elements):
// the add-on's element records and everything that fills, stores and
// queries them over the host's element model. Other areas include this
// header for it, and addon/hostapi/hostapi.h for the host access below it.
#pragma once

#include "addon/hostapi/api_element.h"
#include "addon/hostapi/attribute_creation.h"
#include "addon/hostapi/conversion_fields.h"
#include "addon/hostapi/elem_builders.h"
#include "addon/hostapi/elem_host.h"
#include "addon/hostapi/elem_libparts.h"
#include "addon/hostapi/elem_params.h"
#include "addon/hostapi/elem_record.h"
#include "addon/hostapi/elem_user_data.h"
#include "addon/hostapi/elem_write_back.h"
#include "addon/hostapi/host_lookups.h"
#include "addon/hostapi/lib_part_registry.h"
#include "addon/hostapi/plan_geometry.h"
