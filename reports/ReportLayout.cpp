/*
 * Builds the sections the report layouts share and ties their data to the start and end of a run.
 * A derived constructor adds its sections and subreports through the protected methods, which only
 * lay out controls and connect handlers. When the report starts, the constructor's handler gives
 * DataControl1 its database, and then the HoldSubReport handlers make their subreports. The static
 * helpers serve handlers while rows print, turning stored values into texts and pictures, with
 * failures skipped where a blank is better than a stopped run.
 */
#include "reports/ReportLayout.h"

#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"
#include "reports/PicturesNotPrinted.h"
#include "reports/modGeneral.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Values.h"
#include "platform/report/Format.h"
#include "platform/sys/ProgramFolder.h"

#include <QDir>

namespace RailkeepReportorium {

using namespace platform::report;

ReportLayout::ReportLayout(const QString& name, int printWidth)
{
    SetName(name);
    SetPrintWidth(printWidth);
    // Connected first, so the layout's own start handlers find the connection set.
    connect(this, &Report::ReportStart, this, [this] {
        // Tested at each start, not at construction, so a derived constructor can still turn it
        // off after this one has run.
        if (m_ownConnection)
            Get<DataControl>(QStringLiteral("DataControl1")).SetDatabase(OwnDatabase());
    });
}

platform::db::KeyedFile ReportLayout::OwnDatabase()
{
    const QString folder = Library().mainAppPath.trimmed();
    // Stops here, since an empty folder would otherwise lead to a path outside the program's own
    // data.
    if (folder.isEmpty())
        throw platform::ComError(
            5, QStringLiteral("RailkeepReportorium"),
            QStringLiteral("The program folder was not given to the report library (MainAppPath is empty)."));
    // The catalogue of that program folder, wherever its data is kept.
    return platform::db::KeyedFile{QDir(platform::sys::DataFolderOf(folder)).filePath(QStringLiteral("objects.tda")),
                                   platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString(),
                                   platform::db::kDefaultProvider};
}

// M is millimetres and E is metres. The letter's case does not matter, but spaces are not trimmed,
// so " M" falls to "(cm)" like any unknown value.
QString ReportLayout::UnitsText(const QVariant& units)
{
    const QString letter = units.isValid() ? units.toString().toUpper() : QString();
    if (letter == QLatin1String("M"))
        return QStringLiteral("(mm)");
    if (letter == QLatin1String("I"))
        return QStringLiteral("(in)");
    if (letter == QLatin1String("E"))
        return QStringLiteral("(m)");
    return QStringLiteral("(cm)");
}

QString ReportLayout::StoredDateText(const QString& stored)
{
    return FormatValue(modGeneral::FormatStoredDate(stored), Library().customDate);
}

QString ReportLayout::MoneyText(platform::Currency amount)
{
    return FormatValue(QVariant::fromValue(amount), QStringLiteral("Currency"));
}

void ReportLayout::ShowPicture(Picture& picture, const QVariant& path)
{
    const QString file = platform::StoredText(path);
    // Cleared before anything can return or fail, or a record without a picture would show that of
    // the record before.
    picture.ClearPicture();
    if (file.isEmpty())
        return;
    try {
        picture.LoadPicture(file);
    } catch (const platform::ComError& e) {
        // A missing or unreadable file leaves the box empty; a damaged one
        // is told once the run has ended.
        platform::PassedOver("ReportLayout::ShowPicture", e);
        // A file that is gone is only traced; any other load failure also goes to the list
        // RunAndTell shows.
        if (e.Number() != platform::report::errors::kFileNotFound)
            NotePictureNotPrinted(e.Description());
    }
}

void ReportLayout::Guarded(const std::function<void()>& step)
{
    // A step's own failures (a text that is no amount, a name the layout
    // lacks, a file that is no picture) skip it, and are written to the
    // trace: a name the layout lacks shows there as error 438 with the
    // layout's and the control's name. The sums a step adds to never raise:
    // one past the money range is blank and told (MoneySum).
    try {
        step();
    } catch (const platform::ComError& e) {
        // Only ComError is caught. What the step did before it failed stays done, so steps that
        // must not affect each other need separate calls.
        platform::PassedOver("ReportLayout::Guarded", e);
    }
}

// Works on the layout's own sections alone; a report held in a subreport control needs its own
// call.
void ReportLayout::LetTextsGrow(Report& layout)
{
    for (const auto& section : layout.Sections())
        for (const auto& control : section->Controls()) {
            if (control->Kind() != ControlKind::Field)
                continue;
            auto& field = static_cast<Field&>(*control);
            // Page numbers and fields with an output format keep their fixed box; a format of
            // blanks counts as none.
            if (field.Summary() != PageSummary::None || !field.OutputFormat().trimmed().isEmpty())
                continue;
            field.SetWordWrap(true);
            field.SetCanGrow(true);
        }
}

Section& ReportLayout::AddTitleHeader(int height, int titleTop)
{
    Section& header = AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), height);
    Field& title = header.Controls().AddField(QStringLiteral("lblReportTitle"), 0, titleTop, PrintWidth(), 360);
    title.SetText(QStringLiteral("Title"));
    title.SetFont(Font(QStringLiteral("Verdana"), 14.5, true));
    title.SetAlignment(Alignment::Center);
    return header;
}

Section& ReportLayout::AddEmptyPageHeader()
{
    return AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 0);
}

Section& ReportLayout::AddDetail(int height, const QString& storedSource)
{
    Section& detail = AddSection(SectionType::Detail, QStringLiteral("Detail"), height);
    // The start handler finds the control by this name, so a layout with its own connection cannot
    // do without it.
    detail.Controls().AddDataControl(QStringLiteral("DataControl1")).SetSource(storedSource);
    return detail;
}

Section& ReportLayout::AddPageFooter(int height, const QString& ofName)
{
    Section& footer = AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), height);
    // Places are counted back from the right edge. At a print width of 10200 the page number takes
    // 8500 to 9200, the "of" 9250 to 9500 and the count 9550 to 10200.
    const int right = PrintWidth();
    const Font font(QStringLiteral("Tahoma"), 8.5);
    Field& number = footer.Controls().AddField(QStringLiteral("txtPageNumber"), right - 1700, 0, 700, 240);
    number.SetSummary(PageSummary::PageNumber);
    number.SetFont(font);
    number.SetAlignment(Alignment::Right);
    Label& of = footer.Controls().AddLabel(ofName, right - 950, 0, 250, 240);
    of.SetCaption(QStringLiteral("of"));
    of.SetFont(font);
    of.SetAlignment(Alignment::Center);
    Field& count = footer.Controls().AddField(QStringLiteral("txtPageCount"), right - 650, 0, 650, 240);
    count.SetSummary(PageSummary::PageCount);
    count.SetFont(font);
    return footer;
}

Section& ReportLayout::AddEmptyPageFooter()
{
    return AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 0);
}

void ReportLayout::HoldSubReport(const QString& control, const QString& layout, SubReportLife life)
{
    // The names are captured by value because the handler runs long after this call has returned.
    // Each start makes a new report, which replaces one kept from the run before.
    connect(this, &Report::ReportStart, this,
            [this, control, layout] { Get<SubReport>(control).SetReport(CreateLayout(layout)); });
    if (life == SubReportLife::ReleasedAtEnd) {
        // Guarded, so that a failure to release the subreport does not fail a run whose pages are
        // already made.
        connect(this, &Report::ReportEnd, this,
                [this, control] { Guarded([&] { Get<SubReport>(control).SetReport(nullptr); }); });
    }
}

}  // namespace RailkeepReportorium
