#pragma once
// The entity model: schema dictionary, name tables, inverse rules, attribute
// blocks with their accessors, construction and release, reader dispatch and
// validation. Other areas include only this header.

#include "step/engine/engine.h"
#include "step/model/block_access.h"
#include "step/model/block_fields.h"
#include "step/model/block_lifecycle.h"
#include "step/model/block_memory.h"
#include "step/model/derived_attributes.h"
#include "step/model/inverse_rules.h"
#include "step/model/read_validation.h"
#include "step/model/reader_dispatch.h"
#include "step/model/schema_dictionary.h"
#include "step/model/user_defined_block.h"
#include "step/model/validation.h"
