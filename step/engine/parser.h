// The Part 21 parser: the opening keyword, the header section with its
// three entities, and the DATA records one at a time as parameter trees in a
// pool that is rewound for every new record.
#pragma once

#include <atomic>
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
  // No record read and not yet handed out.
  bool NothingQueued() const { return head_ == nullptr; }

 private:
  friend class IfcRecordsAhead;
  // Reading ahead on another thread (records_ahead.h): the trees of the
  // records stay where they were written until their reader resets the pool,
  // line feeds are noted instead of shown, and a scope stops on the reader's
  // stop instead of asking IsAborted, which is the host's to answer.
  void BeginAhead(const std::atomic<bool>& stop);
  // The trees of the next records go to the pool; only while nothing is
  // queued.
  void AheadInto(IfcBlockPool& pool) { tree_.Attach(pool); }
  void EndAhead();
  size_t TreeBytes() const { return tree_.BlockBytes(); }
  // A record the parse cannot keep: marked apart from the builders' marks,
  // which may be set on another thread meanwhile.
  void MarkParseFailed() { parseFailed_ = true; }
  bool ScopeStopped();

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
  bool parseFailed_ = false;
  // Ends the state the parse thread writes: what follows it in a file
  // object is the building thread's.
  alignas(64) const std::atomic<bool>* aheadStop_ = nullptr;
};

}  // namespace ifc
