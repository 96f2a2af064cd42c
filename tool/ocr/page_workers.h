#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tool/ocr/pdf_document.h"

namespace quorvell::tool {

// The environment variable that sets how many pages are worked on at once.
inline constexpr const char* kPageWorkersVariable = "QUORVELL_OCR_THREADS";
inline constexpr int kMaxPageWorkers = 4;

// How many pages to work on at once: QUORVELL_OCR_THREADS when it is a whole number from 1 to 4,
// else the processors this process may run on, at most 4.
[[nodiscard]] int page_worker_count();

// What one worker does with one task; empty when the worker could not be set up.
using TaskHandler = std::move_only_function<void(int task)>;

// Does the tasks 0..count-1 on `workers` threads (at least one, at most one per task), the
// calling thread being worker 0, and returns once all have stopped. Tasks are handed out in
// ascending order from a shared counter to the handler `make_handler(worker)` returns on that
// worker's own thread. A worker other than 0 that cannot be set up (empty handler or exception)
// takes no tasks, as does a thread the system refuses to start.
// The result equals doing the tasks one after another on one thread: when tasks throw, no task
// after the lowest failed one is started, and that task's exception is rethrown here; an
// exception from worker 0's set-up comes before every task.
void run_workers(int count, int workers, const std::function<TaskHandler(int worker)>& make_handler);

// run_workers for the pages of one PDF: each worker has its own copy of the document at `path`
// (Poppler documents are not shared between threads). Worker 0 reads `opened`, the others open
// the file again and take no tasks when they cannot. `make_handler(document)` returns the
// worker's task handler, which may keep its own state, such as a recogniser.
template <typename MakeHandler>
void for_each_pdf_task(const std::string& path, const PdfDocument& opened, int count, int workers,
                       MakeHandler make_handler) {
  run_workers(count, workers, [&](int worker) -> TaskHandler {
    if (worker == 0) return make_handler(opened);
    auto reopened = PdfDocument::open(path);
    if (!reopened) return {};
    // On the heap, so the handler's reference stays valid when both move into the closure.
    auto document = std::make_unique<PdfDocument>(std::move(*reopened));
    auto handle = make_handler(*document);
    return [document = std::move(document), handle = std::move(handle)](int task) mutable {
      handle(task);
    };
  });
}

}  // namespace quorvell::tool
