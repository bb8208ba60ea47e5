#pragma once

// Private: where the pages of a collection are kept. The first pages stay in
// memory up to PageCollection::MemoryLimit() bytes (as estimated from their
// items); every page after them is written to a file in the temporary folder
// that has no name (so it goes when the pages go, or the program ends however
// it ends) and read back when it is painted, exported or printed. A long
// report then holds about the same memory as a short one.
//
// Pages are only added, never changed: reading is safe from any thread while
// another reads (an export works off the user-interface thread while the
// viewer paints).

#include "platform/report/Pages.h"
#include "platform/report/UnnamedFile_p.h"

#include <QMutex>
#include <list>

namespace platform::report::detail {

class PageStore {
public:
    PageStore() = default;
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    int Count() const;
    // Keeps the page; raises ComError when the temporary folder cannot take
    // it whole (a full disk), naming the folder and the system's reason.
    void Add(const Page& page);
    // The page as it was added, with its page number and the page count
    // filled in.
    Page Read(int index) const;
    // Whether any page was written to the temporary folder (tests).
    bool Spilled() const;

private:
    Page ReadStored(int stored) const;
    // `estimate`: the page's EstimatedBytes.
    void Spill(const Page& page, qint64 estimate);

    mutable QMutex m_mutex;
    QList<Page> m_held;
    qint64 m_heldBytes = 0;
    UnnamedFile m_file{QStringLiteral("pages")};
    // Where each page written lies in the file; the last entry is its end.
    QList<qint64> m_offsets{0};
    // The last few pages read back, the most recent first: the viewer paints
    // a page again as it is zoomed or scrolled.
    mutable std::list<std::pair<int, Page>> m_recent;
};

// Rough bytes a page takes in memory: its items and their texts.
qint64 EstimatedBytes(const Page& page);

}  // namespace platform::report::detail
