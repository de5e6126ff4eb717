// The Part 21 parser: the opening keyword, the header section with its
// three entities, and the DATA records one at a time as parameter trees in a
// pool that is rewound for every new record.
#pragma once

#include <cstdint>

#include "step/engine/block_pool.h"
#include "step/engine/step_record.h"
#include "step/engine/step_tree_writer.h"
#include "step/engine/tokenizer.h"

namespace ifc {

class IfcParser : public IfcTokenizer {
 public:
  // Lists, typed parameters and scopes nested deeper than this make the
  // record an error instead of exhausting the stack.
  static constexpr int kMaxNesting = 256;

  IfcParser() = default;
  ~IfcParser() override;

  // Reads "ISO-10303-21;", "HEADER;" and the header section.
  [[nodiscard]] bool OpenFile(const char* path);
  // The next DATA record, or null at the end of the section, at the end of
  // the file, or after four failed attempts in a row. The record and its
  // tree stay valid until a later call finds the queue empty.
  const StepRecord* NextRecord();
  void CloseFile();

  // Bytes the parse of the latest record holds: its tree, the tokenizer's
  // window and text buffers.
  size_t RecordBytes() const { return tree_.BlockBytes() + BufferBytes() + TextBytes(); }

  bool InHeader() const { return header_; }
  bool InData() const { return data_; }
  // NextRecord answered null after four failed attempts: the rest of the
  // DATA section was not read, which the file object reports.
  bool GaveUp() const { return gaveUp_; }

 private:
  void CloseState();
  void ReadHeader();
  bool ReadRecord(int depth);
  bool ReadScope(int depth);
  bool ReadComplexPartials();
  StepPartial* ReadPartial();
  // The elements up to the closing parenthesis, each after the one before
  // in the tree; the last one, null for none.
  const StepParam* ReadParameterList(int depth);
  StepParam* ReadParameter(int depth);
  StepParam* SkipTooDeep();
  void Enqueue(const StepRecord* record);
  const StepRecord* Dequeue();
  void DropQueue();

  IfcBlockPool pool_{10000};
  StepTreeWriter tree_{pool_};
  bool header_ = false;
  bool data_ = false;
  bool open_ = false;
  bool gaveUp_ = false;
  // The records read but not handed out, which follow each other in the
  // tree: the first and the last.
  const StepRecord* head_ = nullptr;
  const StepRecord* tail_ = nullptr;
};

}  // namespace ifc
