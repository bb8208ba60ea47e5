#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// One thread of its own that works through batches the caller fills, while
// the caller goes on to fill the next: for work in two steps that take about
// as long each (reading rows and writing them out), so that each has a core.
// A few batches go round, reused, so memory stays the same however long the
// work. What the work raises is raised again to the caller at its next
// HandOn or at Finish; a worker left without Finish (the caller raised, or
// gave up) stops before its next batch and is joined by the destructor.
// `Batch` is default-constructible and has Clear(), which empties it and may
// keep its memory for the next rows.
//
//   BatchWorker<Rows> writing([&](Rows& rows) { WriteOut(rows); });   // on the worker
//   for (each row) {
//       writing.Filling().Add(row);
//       if (writing.Filling().Size() == 256)
//           writing.HandOn();
//   }
//   writing.Finish();   // every batch worked through; raises what the work raised
template <typename Batch>
class BatchWorker {
public:
    explicit BatchWorker(std::function<void(Batch&)> work, int batches = 4) : m_work(std::move(work))
    {
        for (int i = 0; i < batches; ++i)
            m_empty.push_back(std::make_unique<Batch>());
        m_filling = TakeEmpty();
        m_thread = std::thread([this] { Run(); });
    }
    ~BatchWorker()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_abandoned = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    BatchWorker(const BatchWorker&) = delete;
    BatchWorker& operator=(const BatchWorker&) = delete;

    // The batch the caller fills; the worker does not touch it until HandOn.
    Batch& Filling() { return *m_filling; }

    // The filled batch goes to the worker; an empty one takes its place once
    // the worker has one to spare.
    void HandOn()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_full.push_back(std::move(m_filling));
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_empty.empty() || m_failure; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_filling = TakeEmpty();
    }

    // Returns once the worker has worked through every batch handed on (the
    // one being filled is not handed on by this).
    void Finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::unique_ptr<Batch> TakeEmpty()
    {
        std::unique_ptr<Batch> batch = std::move(m_empty.front());
        m_empty.pop_front();
        return batch;
    }

    void Run()
    {
        try {
            for (;;) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_full.empty() || m_finished || m_abandoned; });
                if (m_abandoned || m_full.empty())
                    return;
                std::unique_ptr<Batch> batch = std::move(m_full.front());
                m_full.pop_front();
                lock.unlock();

                m_work(*batch);
                batch->Clear();
                lock.lock();
                m_empty.push_back(std::move(batch));
                m_changed.notify_all();
            }
        } catch (...) {
            // Raised again on the caller's thread, which waits for this one.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
            m_changed.notify_all();
        }
    }

    std::function<void(Batch&)> m_work;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_empty;
    std::deque<std::unique_ptr<Batch>> m_full;
    std::unique_ptr<Batch> m_filling;
    bool m_finished = false;
    bool m_abandoned = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

}  // namespace platform
