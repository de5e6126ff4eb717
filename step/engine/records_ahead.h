// The DATA records of a parser, scanned and parsed on a thread of their own
// while the reading thread builds the records before them. The records come
// out in file order, each after the messages its parse reported and after the
// progress its line feeds made, as they would from the parser itself; so
// whatever the builder does in between lands where it would have landed with
// one thread. The parse thread calls no hook of the host: its messages are
// held back, its line feeds only noted, and a scope it reads stops on the
// reader's stop instead of asking IsAborted. It calls the stream's Read, in
// order, unless the stream's reads belong to the reading thread (a host's
// file): then each chunk is asked of the reading thread, which reads it when
// it next asks for a record. The text-decoding hooks must answer from their
// arguments alone.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <vector>

#include "step/engine/block_pool.h"
#include "step/engine/message_log.h"
#include "step/engine/parser.h"

namespace ifc {

// What the parse thread works out of each record for the builder, from the
// record's tree alone: it reports nothing and changes nothing the builder
// reads, and its answer travels with the record.
class IfcRecordPreparer {
 public:
  virtual const void* Prepare(const StepRecord& record) = 0;

 protected:
  ~IfcRecordPreparer() = default;
};

// Its parts that the two threads use apart lie on cache lines of their own:
// a line the parse thread writes for every record would otherwise be taken
// from the reading thread, which reads its own fields as often.
class alignas(64) IfcRecordsAhead : private IfcChunkSource {
 public:
  // Starts reading the parser's DATA records ahead. The parser is in its
  // DATA section with nothing queued, and nothing else uses it until this
  // object is gone. Where no thread can be made, the parser is left as it
  // was, to be read on one thread (Started answers false). The preparer, if
  // any, is called on the parse thread for every record, in file order, and
  // outlives this object.
  explicit IfcRecordsAhead(IfcParser& parser, IfcRecordPreparer* preparer = nullptr);
  // Stops the thread where it is; what it read and did not hand out is
  // dropped with its messages, as if it had never been read.
  ~IfcRecordsAhead();
  IfcRecordsAhead(const IfcRecordsAhead&) = delete;
  IfcRecordsAhead& operator=(const IfcRecordsAhead&) = delete;

  // The next record, or null where the parser's NextRecord would answer null
  // (once the messages of that last call are reported). The record stays
  // valid until the next call.
  const StepRecord* Next() {
    // The record after the last one, within the batch at hand and with no
    // chunk wanted: what nearly every call meets, without a call of its own.
    if (current_ && next_ < current_->entries.size() && !readWanted_.load(std::memory_order_acquire)) {
      const Entry& e = current_->entries[next_++];
      if (e.messageEnd != reported_) ReplayMessages(*current_, e.messageEnd);
      ShowProgress(*current_, e.progressEnd);
      prepared_ = e.prepared;
      return e.record;
    }
    return NextOfNewBatch();
  }
  // The preparer's answer for the record Next answered last (null without
  // a preparer).
  const void* Prepared() const { return prepared_; }

  // The parse thread runs; Next may be asked only then.
  bool Started() const { return started_; }

  // A process with a second core to run the parse on.
  static bool SecondCoreAvailable();

 private:
  struct Entry {
    const StepRecord* record;
    const void* prepared;
    // The batch's messages reported, and its line feeds read, before the
    // record was handed out.
    size_t messageEnd;
    size_t progressEnd;
  };
  // Batches side by side are filled and read at once, each by one thread.
  struct alignas(64) Batch {
    Batch() : pool(kBatchBlockBytes, IfcBlockPool::FromHeap::kYes) {}
    IfcBlockPool pool;
    std::vector<Entry> entries;
    IfcMessageCapture messages;
    std::vector<int64_t> progress;
    // The parser answered null after the last entry.
    bool last = false;
  };
  // A batch ends after this many records or tree bytes, at a record that
  // left nothing queued; the parse runs this many batches ahead at most.
  static constexpr size_t kBatchRecords = 4096;
  static constexpr size_t kBatchTreeBytes = size_t{256} << 10;
  static constexpr size_t kBatchBlockBytes = size_t{1} << 20;
  static constexpr uint64_t kBatches = 4;

  static void* RunThread(void* self);
  void Run();
  void Produce();
  void Fill(Batch& batch);
  // On the parse thread: the chunk, read by the reading thread.
  int32_t ReadChunk(char* buffer, int32_t count) override;
  // On the reading thread, with the lock held and a chunk wanted.
  void ServeRead(std::unique_lock<std::mutex>& lock);
  // Next, where it serves a read, takes the next batch or ends.
  const StepRecord* NextOfNewBatch();
  // Reports the batch's messages and shows its progress up to the ends.
  void Report(const Batch& batch, size_t messageEnd, size_t progressEnd) {
    if (messageEnd != reported_) ReplayMessages(batch, messageEnd);
    ShowProgress(batch, progressEnd);
  }
  void ReplayMessages(const Batch& batch, size_t messageEnd);
  void ShowProgress(const Batch& batch, size_t progressEnd) {
    for (; shown_ < progressEnd; ++shown_) parser_.Progress(batch.progress[shown_], fileBytes_, kProgressReading);
  }

  IfcParser& parser_;
  IfcRecordPreparer* const preparer_;
  // The parser's file size, which the parse thread's fields lie beside.
  const int64_t fileBytes_;
  std::array<Batch, kBatches> batches_;
  std::mutex mutex_;
  std::condition_variable filled_;
  std::condition_variable freed_;
  // Batches filled and batches handed back, counted from the start; batch n
  // is batches_[n % kBatches].
  uint64_t produced_ = 0;
  uint64_t consumed_ = 0;
  std::atomic<bool> stop_{false};
  // The parse thread has ended.
  bool finished_ = false;
  // A chunk the parse thread waits for: where it goes, how many bytes at
  // most, and what the read answered.
  std::atomic<bool> readWanted_{false};
  char* wantBuffer_ = nullptr;
  int32_t wantCount_ = 0;
  int32_t readGot_ = 0;
  std::condition_variable served_;
  // The reading thread's place: the batch it takes records from, the next
  // entry, the messages reported and the line feeds shown.
  alignas(64) Batch* current_ = nullptr;
  size_t next_ = 0;
  const void* prepared_ = nullptr;
  size_t reported_ = 0;
  size_t shown_ = 0;
  bool ended_ = false;
  // A thread is made with pthread_create, which answers a failure instead of
  // throwing it: nothing of the toolkit throws.
  pthread_t thread_{};
  bool started_ = false;
};

}  // namespace ifc
