// The exchange's state as the drivers, the converters, the property sets
// and the tree reach it: the host's IFC file, the one current IFC file, the
// import context and the table of import steps, the export context with its
// builders and representation codes, the links between host elements and
// instances and the types an import links, the identity data, the options,
// the material and fill tables, the element filter of a save, the deletion
// marks, the selected-element container, and what a command says while its
// part is not built. Other areas include only this header.
#pragma once

#include "exchange/session/current_file.h"
#include "exchange/session/deleted_marks.h"
#include "exchange/session/elements_for_save.h"
#include "exchange/session/export_context.h"
#include "exchange/session/export_seams.h"
#include "exchange/session/export_steps.h"
#include "exchange/session/host_ifc_file.h"
#include "exchange/session/identity_data.h"
#include "exchange/session/import_context.h"
#include "exchange/session/import_seams.h"
#include "exchange/session/instance_collections.h"
#include "exchange/session/linked_types.h"
#include "exchange/session/links.h"
#include "exchange/session/material_cache.h"
#include "exchange/session/material_tables.h"
#include "exchange/session/not_available.h"
#include "exchange/session/options.h"
#include "exchange/session/owner_history.h"
#include "exchange/session/relations.h"
#include "exchange/session/relationships.h"
#include "exchange/session/released_parts.h"
#include "exchange/session/report_texts.h"
#include "exchange/session/representation_codes.h"
#include "exchange/session/selected_elements.h"
