#pragma once

// The least any program that shows its pages in the web engine does to show
// a page of rows: one plain page with a table, its body given the rows'
// markup through the same view the program uses, waited for until the view
// shows them. The item list's openings and page moves are set against it as
// a second baseline beside the bare statements, which show nothing.
//
//   PlainPage page(folder, QSize(640, 480));
//   page.Show({"Mallard 000012", ...});   // returns when the view shows them

#include <QSize>
#include <QStringList>

#include <memory>

class PlainPage {
public:
    PlainPage(const QString& folder, QSize size);
    ~PlainPage();
    PlainPage(const PlainPage&) = delete;
    PlainPage& operator=(const PlainPage&) = delete;

    // One table row per text, each text escaped.
    void Show(const QStringList& rows);

private:
    struct Parts;
    std::unique_ptr<Parts> d;
};
