#pragma once

// The common frame of the library's report layouts.
//
// A layout is one file pair in reports/: a class derived from ReportLayout
// that builds its sections and controls in its constructor and connects its
// handlers, and one registration line at the end of its .cpp, inside
// namespace RailkeepReportorium:
//
//   RAILKEEP_REPORT_LAYOUT(rptThings)
//
// which makes it known to the catalogue (LayoutRegistry.h) under its class
// name. A layout that has a subreport names the subreport's layout:
//
//   HoldSubReport(QStringLiteral("SubReport1"), QStringLiteral("rptPennetValuations"), SubReportLife::ReleasedAtEnd);
//
// The frame gives every layout:
// - the page header with the report title `lblReportTitle` (AddTitleHeader),
//   the detail section with the invisible data control `DataControl1` and its
//   stored record source (AddDetail), and the page footer "N of M" with
//   `txtPageNumber`, the label "of" and `txtPageCount` (AddPageFooter);
// - its own keyed connection, set on DataControl1 when the report starts from
//   MainAppPath and the database password setting, handed over as values
//   (OwnDatabase); the engine opens it once per run and shares it with the
//   subreports;
// - the rules shared by the layouts: units texts, stored dates, pictures,
//   money texts and guarded steps (static helpers below).

#include "platform/core/Currency.h"
#include "platform/report/Report.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace RailkeepReportorium {

// How long a subreport made at the start of a run is held.
enum class SubReportLife {
    ReleasedAtEnd,  // unloaded and cleared when the report ends
    KeptToNextRun,  // kept until the next start replaces it
};

class ReportLayout : public platform::report::Report {
    Q_OBJECT
public:
    // The layouts' own database: objects.tda in MainAppPath, keyed with the
    // database password setting, with the 4.0 provider. Raises when
    // MainAppPath is empty (never a file at the root of the disk).
    static platform::db::KeyedFile OwnDatabase();

    // The units text of a DimensionsUnits value: "(mm)", "(cm)", "(in)",
    // "(m)"; anything else, empty or Null, "(cm)".
    static QString UnitsText(const QVariant& units);
    // A stored date text as the layouts show it: FormatStoredDate, then the
    // library-wide CustomDate format.
    static QString StoredDateText(const QString& stored);
    // Money as handlers write it: the "Currency" format.
    static QString MoneyText(platform::Currency amount);
    // Shows the picture of the file, or none: cleared first, then loaded from
    // the stored path read as platform::StoredText; a path without value, an empty or
    // blank one or a file that will not load (written to the trace) leaves
    // the box empty. A file that is there but damaged (cut off, no picture)
    // is noted for the collector (PicturesNotPrinted.h).
    static void ShowPicture(platform::report::Picture& picture, const QVariant& path);
    // Runs one guarded step of a handler: a failure it raises (ComError)
    // skips it and is written to the trace (platform::PassedOver); anything
    // else reaches the engine and the caller.
    static void Guarded(const std::function<void()>& step);
    // Every text field of the layout that shows words rather than an amount
    // (the collector's texts and the captions the caller sets) wraps and
    // grows its box when the text does not fit, so that none is cut.
    static void LetTextsGrow(platform::report::Report& layout);

protected:
    // `name` is the layout's name (its class name).
    explicit ReportLayout(const QString& name, int printWidth = 10200);

    // Page header with lblReportTitle ("Title", Verdana 14.5 pt bold, centred
    // across the print width) at `titleTop`.
    platform::report::Section& AddTitleHeader(int height, int titleTop);
    // A page header that prints nothing (subreports).
    platform::report::Section& AddEmptyPageHeader();
    // Detail with the invisible DataControl1 holding the stored source.
    platform::report::Section& AddDetail(int height, const QString& storedSource = QString());
    // Page footer: txtPageNumber, the label "of" (named `ofName`), txtPageCount,
    // Tahoma 8.5 pt at the right.
    platform::report::Section& AddPageFooter(int height = 300, const QString& ofName = QStringLiteral("Label2"));
    platform::report::Section& AddEmptyPageFooter();

    // When the report starts, a new report of `layout` goes into the
    // subreport control; when it ends it is released or kept, as `life` says.
    void HoldSubReport(const QString& control, const QString& layout, SubReportLife life);

    // Layouts that take the caller's database instead of their own (the
    // custom inventory report) turn this off before the first run.
    void SetOpensOwnConnection(bool own) { m_ownConnection = own; }

private:
    bool m_ownConnection = true;
};

}  // namespace RailkeepReportorium
