#pragma once

// Private: the run of a report, its layout of sections into bands, and the
// placing of bands onto pages.

#include "platform/report/Pages.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform::db {
class Connection;
struct KeyedFile;
}  // namespace platform::db

namespace platform::report {
class Report;
}

namespace platform::report::detail {

// The column of `name` among `columns`, without regard to case; "Table.Column"
// also finds "Column". -1 when none.
int ColumnIndex(const QStringList& columns, const QString& name);

// What a whole run shares, subreports included: one connection per database
// (file, key and provider), keyed once, and laid-out texts. It keeps no
// decoded picture: a page holds a picture file and the size it prints at,
// and the picture is decoded where the page is painted.
class RunContext {
public:
    explicit RunContext(Report& top) : m_top(top) { }
    ~RunContext();
    db::Connection& ConnectionFor(const db::KeyedFile& database);
    Report& Top() const { return m_top; }

    struct TextLayout {
        QList<TextLine> lines;
        int height = 0;
    };
    const TextLayout& LayoutText(const QString& text, const Font& font, int width, bool wrap);

private:
    Report& m_top;
    QHash<QString, std::shared_ptr<db::Connection>> m_connections;
    QHash<QString, TextLayout> m_texts;
    // About what m_texts holds, and the most it is let hold.
    qint64 m_textBytes = 0;
    static constexpr qint64 kTextBytes = 4 * 1024 * 1024;
};

// A laid-out section (or a whole subreport): items relative to its top-left.
struct Band {
    int height = 0;
    QList<PageItem> items;
    // Printed whole on one page where it fits one (Section::KeepTogether).
    bool keepTogether = true;
};

class ReportRunner {
public:
    static void RunTopLevel(Report& report);
    // Runs `report` in full inside the run of `context`; gives its content.
    static Band RunSubReport(Report& report, RunContext& context);

    // A run of a report made a few rows at a time, so that the event loop
    // runs between its steps rather than inside them:
    //
    //   ReportRunner::Stepped run(report);              // raises when it is running
    //   while (!run.Step(QDeadlineTimer(40))) { ... }   // raises what the run raises
    //
    // Its pages are published (PagesChanged) by the step that finishes it;
    // one that is let go unfinished drops the pages as a failed run does.
    class Stepped {
    public:
        explicit Stepped(Report& report);
        ~Stepped();
        Stepped(const Stepped&) = delete;
        Stepped& operator=(const Stepped&) = delete;
        // Lays out rows until `until` has passed; true once the run is over
        // (finished or cancelled).
        bool Step(const QDeadlineTimer& until);

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };

private:
    class Runner;
};

}  // namespace platform::report::detail
