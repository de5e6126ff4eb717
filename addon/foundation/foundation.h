// The add-on's foundation types: strings, byte streams, paged arrays, the
// GlobalId codec, the memory data stream, tree nodes with their table, the
// XML reader and the string dictionary; and what builds on them and the host:
// the report stream, alerts, the progress window, the file choice, text files
// and module data records in streams. Other areas include only this header.
#pragma once

#include "addon/foundation/alerts.h"
#include "addon/foundation/byte_stream.h"
#include "addon/foundation/cx_string.h"
#include "addon/foundation/data_stream.h"
#include "addon/foundation/elem_ref.h"
#include "addon/foundation/file_choice.h"
#include "addon/foundation/global_id.h"
#include "addon/foundation/ifcx_string.h"
#include "addon/foundation/module_data_stream.h"
#include "addon/foundation/paged_array.h"
#include "addon/foundation/progress_window.h"
#include "addon/foundation/report_stream.h"
#include "addon/foundation/string_dictionary.h"
#include "addon/foundation/text_files.h"
#include "addon/foundation/tree_node.h"
#include "addon/foundation/tree_node_table.h"
#include "addon/foundation/xml_reader.h"
