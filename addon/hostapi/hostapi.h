// The add-on side of the host boundary: everything add-on code uses to reach
// the host goes through this header.
#pragma once

#include "addon/hostapi/entry_points.h"
#include "addon/hostapi/environment_record.h"
#include "addon/hostapi/file_library.h"
#include "addon/hostapi/folder_paths.h"
#include "addon/hostapi/host_file.h"
#include "addon/hostapi/host_functions.h"
#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/host_services.h"
#include "addon/hostapi/host_table.h"
#include "addon/hostapi/import_command.h"
#include "addon/hostapi/memory_handles.h"
#include "addon/hostapi/module_data.h"
#include "addon/hostapi/module_state.h"
#include "addon/hostapi/project_place.h"
#include "addon/hostapi/report_sink.h"
#include "addon/hostapi/resource_strings.h"
#include "addon/hostapi/text_compare.h"
