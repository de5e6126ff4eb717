#include "step/engine/records_ahead.h"

#include <thread>

#include "step/engine/fresh_memory.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace ifc {

IfcRecordsAhead::IfcRecordsAhead(IfcParser& parser, IfcRecordPreparer* preparer)
    : parser_(parser), preparer_(preparer), fileBytes_(parser.FileBytes()) {
  for (Batch& b : batches_) b.entries.reserve(kBatchRecords);
  parser_.BeginAhead(stop_);
  if (!parser_.ReadsOnAnyThread()) parser_.ReadChunksFrom(this);
  // The parse runs ahead of the reading thread, which builds far more slowly,
  // and waits for it most of the time: its waits fault in the fresh memory
  // the reading thread takes next.
  LendFreshMemoryHelp();
  started_ = pthread_create(&thread_, nullptr, &IfcRecordsAhead::RunThread, this) == 0;
  if (!started_) {
    EndLentFreshMemoryHelp();
    parser_.ReadChunksFrom(nullptr);
    parser_.EndAhead();
  }
}

IfcRecordsAhead::~IfcRecordsAhead() {
  if (!started_) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    stop_.store(true, std::memory_order_relaxed);
    freed_.notify_all();
    // A chunk the parse waits for is still read for it, so that it ends its
    // record as it would have.
    for (;;) {
      filled_.wait(lock, [&] { return finished_ || readWanted_.load(std::memory_order_relaxed); });
      if (!readWanted_.load(std::memory_order_relaxed)) break;
      ServeRead(lock);
    }
  }
  pthread_join(thread_, nullptr);
  EndLentFreshMemoryHelp();
  parser_.ReadChunksFrom(nullptr);
  parser_.EndAhead();
}

bool IfcRecordsAhead::SecondCoreAvailable() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) >= 2;
#endif
  return std::thread::hardware_concurrency() >= 2;
}

void IfcRecordsAhead::Fill(Batch& batch) {
  batch.entries.clear();
  batch.messages.Clear();
  batch.progress.clear();
  batch.pool.Reset();
  batch.last = false;
  parser_.AheadInto(batch.pool);
  parser_.NoteProgressIn(&batch.progress);
  IfcMessageCapture* previous = IfcSetMessageCapture(&batch.messages);
  for (;;) {
    const StepRecord* record = parser_.NextRecord();
    if (!record) {
      batch.last = true;
      break;
    }
    const void* prepared = preparer_ ? preparer_->Prepare(*record) : nullptr;
    batch.entries.push_back({record, prepared, batch.messages.Count(), batch.progress.size()});
    // A queued record's tree lies in this batch's pool: the batch ends only
    // where the queue is empty.
    const bool full = batch.entries.size() >= kBatchRecords || parser_.TreeBytes() >= kBatchTreeBytes;
    if ((full && parser_.NothingQueued()) || stop_.load(std::memory_order_relaxed)) break;
  }
  IfcSetMessageCapture(previous);
}

void* IfcRecordsAhead::RunThread(void* self) {
  static_cast<IfcRecordsAhead*>(self)->Run();
  return nullptr;
}

void IfcRecordsAhead::Run() {
  Produce();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  filled_.notify_one();
}

void IfcRecordsAhead::Produce() {
  for (uint64_t n = 0;; ++n) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto free = [&] { return stop_.load(std::memory_order_relaxed) || n - consumed_ < kBatches; };
      while (!free()) {
        lock.unlock();
        const bool worked = DoFreshMemoryWork();
        lock.lock();
        if (!worked) freed_.wait(lock, free);
      }
      if (stop_.load(std::memory_order_relaxed)) return;
    }
    Batch& batch = batches_[n % kBatches];
    Fill(batch);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++produced_;
    }
    filled_.notify_one();
    if (batch.last) return;
  }
}

void IfcRecordsAhead::ReplayMessages(const Batch& batch, size_t messageEnd) {
  // Within one record's parse its messages and line feeds are apart: every
  // message reaches the log in its place, before the progress shown with
  // it, and the progress shown by then is seen by nothing else.
  batch.messages.Replay(reported_, messageEnd);
  reported_ = messageEnd;
}

int32_t IfcRecordsAhead::ReadChunk(char* buffer, int32_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  wantBuffer_ = buffer;
  wantCount_ = count;
  readWanted_.store(true, std::memory_order_release);
  filled_.notify_one();
  served_.wait(lock, [&] { return !readWanted_.load(std::memory_order_relaxed); });
  return readGot_;
}

void IfcRecordsAhead::ServeRead(std::unique_lock<std::mutex>& lock) {
  char* buffer = wantBuffer_;
  const int32_t count = wantCount_;
  lock.unlock();
  const int32_t got = parser_.Read(buffer, count);
  lock.lock();
  readGot_ = got;
  readWanted_.store(false, std::memory_order_relaxed);
  served_.notify_one();
}

const StepRecord* IfcRecordsAhead::NextOfNewBatch() {
  if (readWanted_.load(std::memory_order_acquire)) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (readWanted_.load(std::memory_order_relaxed)) ServeRead(lock);
  }
  for (;;) {
    if (ended_) return nullptr;
    if (!current_) {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        filled_.wait(lock, [&] { return produced_ > consumed_ || readWanted_.load(std::memory_order_relaxed); });
        if (produced_ > consumed_) break;
        ServeRead(lock);
      }
      current_ = &batches_[consumed_ % kBatches];
      next_ = 0;
      reported_ = 0;
      shown_ = 0;
    }
    Batch& batch = *current_;
    if (next_ < batch.entries.size()) {
      const Entry& e = batch.entries[next_++];
      Report(batch, e.messageEnd, e.progressEnd);
      prepared_ = e.prepared;
      return e.record;
    }
    if (batch.last) {
      Report(batch, batch.messages.Count(), batch.progress.size());
      prepared_ = nullptr;
      ended_ = true;
      return nullptr;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++consumed_;
      current_ = nullptr;
    }
    freed_.notify_one();
  }
}

}  // namespace ifc
