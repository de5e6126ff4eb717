// The IFC file object and what builds, checks, pages and writes its
// instances: the file over the parser and writer base, the instance file
// with its swap file and instance factory, the record builder, the layout
// check, the instance writer, the inverse collectors and the records of
// user-defined instances. Other areas include only this header.
#pragma once

#include "step/file/ifc_file.h"
#include "step/file/instance_file.h"
#include "step/file/instance_writer.h"
#include "step/file/inverse_collectors.h"
#include "step/file/layout_check.h"
#include "step/file/number_table.h"
#include "step/file/user_defined_records.h"
