// The STEP file engine: numbered messages, values (toolkit strings, simple
// values, aggregates, select boxes), the Part 21 tokenizer, parser and
// writer base with the header entities, and the instance level: instances
// and their layouts, the instance list with its back-references and swap
// stream, and user-defined entities. The IFC file object that builds,
// checks, pages and writes instances is step/file's. Other areas include
// only this header.
#pragma once

#include "step/engine/aggregates.h"
#include "step/engine/block_pool.h"
#include "step/engine/char_classes.h"
#include "step/engine/enumerations.h"
#include "step/engine/file_io.h"
#include "step/engine/handle_operations.h"
#include "step/engine/header_entities.h"
#include "step/engine/instance.h"
#include "step/engine/instance_list.h"
#include "step/engine/layouts.h"
#include "step/engine/list_shares.h"
#include "step/engine/message_codes.h"
#include "step/engine/message_log.h"
#include "step/engine/number_text.h"
#include "step/engine/parser.h"
#include "step/engine/read_base.h"
#include "step/engine/recency_switch.h"
#include "step/engine/record_store.h"
#include "step/engine/records_ahead.h"
#include "step/engine/selects.h"
#include "step/engine/shared_text.h"
#include "step/engine/simple_values.h"
#include "step/engine/small_blocks.h"
#include "step/engine/step_record.h"
#include "step/engine/swap_stream.h"
#include "step/engine/text_buffer.h"
#include "step/engine/tokenizer.h"
#include "step/engine/toolkit.h"
#include "step/engine/user_defined.h"
#include "step/engine/write_base.h"
