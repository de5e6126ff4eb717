// Attributes and property sets as other areas reach them: attribute sets
// per IFC kind with their factory, handler and dialog panel; property kinds,
// property sets, the property-set definitions, the value conversion, the
// property handler, the viewers and the dialog list; the property data of
// the project and the update from the configuration. Other areas include
// only this header.
#pragma once

#include "properties/attributes/attribute.h"
#include "properties/attributes/attribute_handler.h"
#include "properties/attributes/attribute_panel.h"
#include "properties/attributes/attribute_set_factory.h"
#include "properties/attributes/attribute_vocabulary.h"
#include "properties/attributes/attributed_node.h"
#include "properties/config/expression.h"
#include "properties/config/pset_applier.h"
#include "properties/config/pset_config.h"
#include "properties/elements/element_properties.h"
#include "properties/elements/element_quantities.h"
#include "properties/elements/ifc_values.h"
#include "properties/elements/named_property_sets.h"
#include "properties/elements/property_data_xml.h"
#include "properties/elements/xml_line_files.h"
#include "properties/exchange_steps.h"
#include "properties/model/dialog_list_model.h"
#include "properties/model/enumeration_registry.h"
#include "properties/model/ifc_property_access.h"
#include "properties/model/property.h"
#include "properties/model/property_handler.h"
#include "properties/model/property_set.h"
#include "properties/model/property_set_definitions.h"
#include "properties/model/property_value_text.h"
#include "properties/model/property_viewers.h"
