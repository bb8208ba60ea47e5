#pragma once

// The banded report engine.
//
// A report is a Report object holding named sections in print order, each
// holding named controls. Geometry is in twips (1440 to the inch), fonts in
// points. A layout is usually a class derived from Report that builds its
// sections and controls in its constructor and connects its handlers:
//
//   class rptThings : public platform::report::Report {
//   public:
//       rptThings() {
//           SetName("rptThings");
//           SetPrintWidth(9600);
//           auto& header = AddSection(SectionType::PageHeader, "PageHeader", 570);
//           auto& title = header.Controls().AddField("lblReportTitle", 0, 142, 9600, 400);
//           title.SetText("Title");
//           title.Font() = Font("Verdana", 14.5, true);
//           title.SetAlignment(Alignment::Center);
//           auto& detail = AddSection(SectionType::Detail, "Detail", 315);
//           detail.Controls().AddDataControl("DataControl1");
//           detail.Controls().AddField("txtName", 142, 0, 3000, 283).SetDataField("Name");
//           auto& footer = AddSection(SectionType::PageFooter, "PageFooter", 300);
//           footer.Controls().AddField("txtPageNumber", 8000, 0, 567, 283).SetSummary(PageSummary::PageNumber);
//           footer.Controls().AddField("txtPageCount", 8600, 0, 567, 283).SetSummary(PageSummary::PageCount);
//           connect(this, &Report::ReportStart, this, [this] {
//               Get<DataControl>("DataControl1").SetDatabase({file, key});
//           });
//           connect(&detail, &Section::Format, this, [this] {
//               if (platform::IsNull(FieldValue("Name")))
//                   Get<Field>("txtName").SetText("(not specified)");
//           });
//       }
//   };
//
// Callers reach inside by name, without regard to letter case; a name the
// report lacks raises platform::ComError 438 (never a crash):
//
//   report.Get<Field>("lblReportTitle").SetText("My things");
//   report.Get<TextControl>("lblCategory").SetText("Category:");  // field or label
//   report.GetSection("Detail").SetNewPage(2);
//   report.Get<DataControl>("DataControl1").SetSource("SELECT * FROM Things");
//   report.Run();                        // synchronous; leaves report.Pages()
//   PdfExport pdf; pdf.SetFileName("/full/path.pdf"); pdf.Export(report.Pages());
//
// A run: ReportStart fires; the data control's source is read over its
// database (the file and its key, set as values with SetDatabase; one
// connection per database and run, shared by every subreport of the run);
// then, row by
// row, group headers, the detail and group footers are bound to the current
// row, their Format signal fires (only for visible sections) and they are laid
// out; pages break where sections do not fit, taller sections split across
// pages; ReportEnd fires and the pages are published (PagesChanged). Page
// numbers and counts are filled in once every page is known.
//
// A section that does not fit the rest of a page but fits a whole one starts
// the next page (unless it is not kept together, Section::KeepTogether); a
// taller one is cut between lines of text and above pictures, and goes on
// over as many pages as it needs.
//
// What a handler may do in Format: read the current row (FieldValue), read and
// write any control's text, visibility, geometry and font, show or hide
// sections, set a subreport's report or its data control's source. Bound
// fields take their column's value (through their OutputFormat) before Format;
// every other text stays as last written, across rows and across runs.
//
// A group header with a DataField starts a new group whenever that column
// changes; without one it encloses the whole report. Its footer (the matching
// GroupFooter counted outward from the detail) prints after the group's last
// row with that row still current. A report without rows still prints its
// group headers and footers once (so a subreport without rows prints its
// footer unless a handler hides it).
//
// Subreports run in full for every parent section they print in: ReportStart,
// rows, ReportEnd; their page header and footer are not printed.
//
// Errors raised in handlers, by the data or by missing names end the run, and
// reach the caller of Run unchanged; the pages of a failed run are dropped.

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/report/Pages.h"
#include "platform/report/PictureFile.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform::report {

class Report;
class Section;

namespace errors {
constexpr qint32 kNoSuchMember = 438;  // a name the report or section lacks
constexpr qint32 kTypeMismatch = 13;  // a name of another kind of control
constexpr qint32 kFileNotFound = 53;  // picture or output file
constexpr qint32 kInvalidPicture = 481;
constexpr qint32 kInvalidCall = 5;  // a call the report's state does not allow
}  // namespace errors

// The font names of the layouts go through this resolver before use; the
// default is the program's font substitution table; tests may replace it.
void SetFontFamilyResolver(std::function<QString(const QString&)> resolver);
QString ResolveFontFamily(const QString& name);

enum class ControlKind { Field, Label, Line, Shape, Picture, CheckBox, SubReport, DataControl };

enum class SectionType {
    ReportHeader = 0,
    PageHeader = 1,
    Detail = 3,
    GroupHeader = 4,
    GroupFooter = 5,
    PageFooter = 6,
    ReportFooter = 7,
};

// A text field that the engine fills: the page number (running over the
// report) or the number of pages.
enum class PageSummary { None, PageNumber, PageCount };

enum class ShapeStyle { Rectangle = 0, Ellipse = 1, RoundRectangle = 2 };

enum class PictureSizeMode { Zoom = 0, Stretch = 1, Clip = 2 };

// Base of every control: name, place and size in twips (relative to the
// section), visibility, and the bound column where the kind has one.
class Control : public QObject {
    Q_OBJECT
public:
    ~Control() override;

    ControlKind Kind() const { return m_kind; }
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    Section* ParentSection() const { return m_section; }

    virtual int Left() const { return m_left; }
    virtual int Top() const { return m_top; }
    virtual int Width() const { return m_width; }
    virtual int Height() const { return m_height; }
    virtual void SetLeft(int twips) { m_left = twips; }
    virtual void SetTop(int twips) { m_top = twips; }
    virtual void SetWidth(int twips) { m_width = twips < 0 ? 0 : twips; }
    virtual void SetHeight(int twips) { m_height = twips < 0 ? 0 : twips; }
    void SetGeometry(int left, int top, int width, int height);

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // The data control the column comes from (kept as text) and the column.
    QString DataSource() const { return m_dataSource; }
    void SetDataSource(const QString& name) { m_dataSource = name; }
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString& column) { m_dataField = column; }

protected:
    Control(ControlKind kind, Section* section);

private:
    friend class ControlCollection;
    ControlKind m_kind;
    Section* m_section;
    int m_left = 0;
    int m_top = 0;
    int m_width = 1440;
    int m_height = 283;
    bool m_visible = true;
    QString m_dataSource;
    QString m_dataField;
};

// What text-bearing controls share: the shown text (a field's Text, a label's
// or check box's Caption), font, alignment and colours. Callers that set a
// text by name without knowing the kind use Get<TextControl>(name).SetText().
class TextControl : public Control {
    Q_OBJECT
public:
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    platform::report::Font& Font() { return m_font; }
    const platform::report::Font& Font() const { return m_font; }
    void SetFont(const platform::report::Font& font) { m_font = font; }
    Alignment TextAlignment() const { return m_alignment; }
    void SetAlignment(Alignment alignment) { m_alignment = alignment; }
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor& color) { m_foreColor = color; }
    // An invalid colour is a transparent back.
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color) { m_backColor = color; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap) { m_wordWrap = wrap; }

protected:
    using Control::Control;

private:
    platform::report::Font m_font;
    Alignment m_alignment = Alignment::Left;
    QColor m_foreColor = Qt::black;
    QColor m_backColor;
    bool m_wordWrap = true;
};

// Text field: a bound column (through OutputFormat) or a fixed text; may grow
// downward to show all its text and shrink when it is short.
class Field : public TextControl {
    Q_OBJECT
public:
    explicit Field(Section* section) : TextControl(ControlKind::Field, section) { }
    QString Text() const override { return m_text; }
    void SetText(const QString& text) override { m_text = text; }
    // "#,##0.00", "Currency", "Short Date", "dd-mmm-yyyy"... applied to the
    // bound value before the section's Format (see Format.h).
    QString OutputFormat() const { return m_outputFormat; }
    void SetOutputFormat(const QString& format) { m_outputFormat = format; }
    bool CanGrow() const { return m_canGrow; }
    void SetCanGrow(bool grow) { m_canGrow = grow; }
    bool CanShrink() const { return m_canShrink; }
    void SetCanShrink(bool shrink) { m_canShrink = shrink; }
    PageSummary Summary() const { return m_summary; }
    void SetSummary(PageSummary summary) { m_summary = summary; }
    // A line of text wider than the box prints in a smaller size, just small
    // enough to fit it, instead of being broken or cut: for amounts, which
    // are read whole or not at all.
    bool ShrinkToFit() const { return m_shrinkToFit; }
    void SetShrinkToFit(bool shrink) { m_shrinkToFit = shrink; }

private:
    QString m_text;
    QString m_outputFormat;
    bool m_canGrow = false;
    bool m_canShrink = false;
    bool m_shrinkToFit = false;
    PageSummary m_summary = PageSummary::None;
};

// Label: a fixed caption, wrapped inside its box.
class Label : public TextControl {
    Q_OBJECT
public:
    explicit Label(Section* section) : TextControl(ControlKind::Label, section) { }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    // The same as the caption.
    QString Text() const override { return m_caption; }
    void SetText(const QString& text) override { m_caption = text; }

private:
    QString m_caption;
};

// Check box: ticked by its bound column (any non-zero or true value) or by code.
class CheckBox : public TextControl {
    Q_OBJECT
public:
    explicit CheckBox(Section* section) : TextControl(ControlKind::CheckBox, section) { }
    bool Value() const { return m_value; }
    void SetValue(bool ticked) { m_value = ticked; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    QString Text() const override { return m_caption; }
    void SetText(const QString& text) override { m_caption = text; }

private:
    bool m_value = false;
    QString m_caption;
};

// Line from (X1, Y1) to (X2, Y2); Left/Top/Width/Height move and size its box.
class Line : public Control {
    Q_OBJECT
public:
    explicit Line(Section* section);
    int X1() const { return m_x1; }
    int Y1() const { return m_y1; }
    int X2() const { return m_x2; }
    int Y2() const { return m_y2; }
    void SetPoints(int x1, int y1, int x2, int y2);
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void SetLeft(int twips) override;
    void SetTop(int twips) override;
    void SetWidth(int twips) override;
    void SetHeight(int twips) override;
    QColor LineColor() const { return m_color; }
    void SetLineColor(const QColor& color) { m_color = color; }
    // Pen width in twips (15 = one screen pixel).
    int LineWeight() const { return m_weight; }
    void SetLineWeight(int twips) { m_weight = twips; }

private:
    int m_x1 = 0, m_y1 = 0, m_x2 = 1440, m_y2 = 0;
    QColor m_color = Qt::black;
    int m_weight = 15;
};

// Rectangle, ellipse or rounded rectangle, filled with BackColor unless the
// colour is invalid (transparent).
class Shape : public Control {
    Q_OBJECT
public:
    explicit Shape(Section* section) : Control(ControlKind::Shape, section) { }
    ShapeStyle Style() const { return m_style; }
    void SetStyle(ShapeStyle style) { m_style = style; }
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color) { m_backColor = color; }
    // An invalid colour draws no border.
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor& color) { m_lineColor = color; }
    int LineWeight() const { return m_weight; }
    void SetLineWeight(int twips) { m_weight = twips; }

private:
    ShapeStyle m_style = ShapeStyle::Rectangle;
    QColor m_backColor;
    QColor m_lineColor = Qt::black;
    int m_weight = 15;
};

// Picture box: keeps the picture's aspect inside its box (Zoom) by default.
// A picture file is read from its header when it is loaded and decoded only
// where a page that shows it is painted, at the size it prints at
// (PictureFile.h); an image set by code is kept as it is.
class Picture : public Control {
    Q_OBJECT
public:
    explicit Picture(Section* section) : Control(ControlKind::Picture, section) { }
    bool HasPicture() const { return m_file || !m_image.isNull(); }
    // The picture as it prints in its box: the image set, or the file decoded
    // at the size it prints at.
    QImage Image() const;
    // The picture's own size, upright.
    QSize PictureSize() const;
    // The file loaded, or nothing.
    std::shared_ptr<const PictureFile> File() const { return m_file; }
    void SetPicture(const QImage& image);
    void ClearPicture() { SetPicture(QImage()); }
    // Loads a picture file: reads its header and checks that it is whole.
    // Raises 53 for a missing file and 481 for one that is no picture, is cut
    // off or cannot be read, naming the file and what is wrong; the box is
    // then left as it was.
    void LoadPicture(const QString& path);
    // Forgets the decoded pictures kept for painting: the next page that
    // shows each decodes it again, as the first in a process does.
    static void ForgetDecodedPictures();
    PictureSizeMode SizeMode() const { return m_sizeMode; }
    void SetSizeMode(PictureSizeMode mode) { m_sizeMode = mode; }
    // Draws a thin border around the box when valid.
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor& color) { m_lineColor = color; }

    // The pixels a picture printed over `twips` is decoded to: 200 dots to
    // the inch, plenty on paper and small in an export.
    static QSize PrintedPixels(const QSize& twips);
    // The image set by code scaled for printing into a box of the given size;
    // kept while neither the image nor the size changes.
    QImage PrintImage(const QSize& boxTwips) const;

private:
    QImage m_image;
    std::shared_ptr<const PictureFile> m_file;
    PictureSizeMode m_sizeMode = PictureSizeMode::Zoom;
    QColor m_lineColor;
    mutable QImage m_printImage;
    mutable QSize m_printBox;
};

// Holds a report run in full wherever its section prints; it grows to show
// every row (CanGrow) and may shrink below its designed height (CanShrink).
class SubReport : public Control {
    Q_OBJECT
public:
    explicit SubReport(Section* section) : Control(ControlKind::SubReport, section) { }
    ~SubReport() override;
    std::shared_ptr<platform::report::Report> Report() const { return m_report; }
    void SetReport(std::shared_ptr<platform::report::Report> report) { m_report = std::move(report); }
    bool CanGrow() const { return m_canGrow; }
    void SetCanGrow(bool grow) { m_canGrow = grow; }
    bool CanShrink() const { return m_canShrink; }
    void SetCanShrink(bool shrink) { m_canShrink = shrink; }

private:
    std::shared_ptr<platform::report::Report> m_report;
    bool m_canGrow = true;
    bool m_canShrink = false;
};

// Data control: where the report's rows come from. Never printed.
//
// The database is handed over as values, the file and its key
// (SetDatabase); a connection text names a file and a provider only
// (db::ReadConnectionText), and one that carries a password is refused when
// the run opens it. Whichever was set last counts.
class DataControl : public Control {
    Q_OBJECT
public:
    explicit DataControl(Section* section) : Control(ControlKind::DataControl, section) { SetVisible(false); }
    // The connection text: as set, or the description of the database set
    // (provider and file, never the key).
    QString ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString& text)
    {
        m_connectionString = text;
        m_database.reset();
    }
    void SetDatabase(const db::KeyedFile& database)
    {
        m_database = database;
        m_connectionString = database.Description();
    }
    // The database set as values, if it was.
    const std::optional<db::KeyedFile>& Database() const { return m_database; }
    // What the run opens: the database set, or the file and provider that the
    // connection text names, without a key.
    db::KeyedFile Target() const;
    QString Source() const { return m_source; }
    void SetSource(const QString& sql) { m_source = sql; }

private:
    QString m_connectionString;
    std::optional<db::KeyedFile> m_database;
    QString m_source;
};

// The controls of one section, in z-order (later ones print over earlier ones).
class ControlCollection {
public:
    explicit ControlCollection(Section* section) : m_section(section) { }
    ControlCollection(const ControlCollection&) = delete;
    ControlCollection& operator=(const ControlCollection&) = delete;

    int Count() const { return static_cast<int>(m_controls.size()); }
    Control& Item(int index) const;
    // Raises 438 when there is no control of that name.
    Control& Item(const QString& name) const;
    Control* Find(const QString& name) const;

    // Adds a control of the kind: a ControlKind name ("Field", "Label", ...)
    // or the identifiers "DDActiveReports.Field", "DDActiveReports.CheckBox",
    // "DDActiveReports.Label"... Raises 5 for an unknown kind.
    Control& Add(const QString& kindId, const QString& name = QString());
    Control& Add(ControlKind kind, const QString& name = QString());
    Field& AddField(const QString& name, int left, int top, int width, int height);
    Label& AddLabel(const QString& name, int left, int top, int width, int height);
    CheckBox& AddCheckBox(const QString& name, int left, int top, int width, int height);
    Line& AddLine(const QString& name, int x1, int y1, int x2, int y2);
    Shape& AddShape(const QString& name, int left, int top, int width, int height);
    Picture& AddPicture(const QString& name, int left, int top, int width, int height);
    SubReport& AddSubReport(const QString& name, int left, int top, int width, int height);
    DataControl& AddDataControl(const QString& name);
    void Remove(const QString& name);

    auto begin() const { return m_controls.begin(); }
    auto end() const { return m_controls.end(); }

private:
    Section* m_section;
    std::vector<std::unique_ptr<Control>> m_controls;
};

// A band of the report: its controls, height and print settings.
class Section : public QObject {
    Q_OBJECT
public:
    Section(SectionType type, const QString& name, int height, Report* report);
    ~Section() override;

    QString Name() const { return objectName(); }
    SectionType Type() const { return m_type; }
    platform::report::Report* ParentReport() const { return m_report; }

    int Height() const { return m_height; }
    void SetHeight(int twips) { m_height = twips < 0 ? 0 : twips; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // 0 none, 1 a new page before the section, 2 after it, 3 both.
    int NewPage() const { return m_newPage; }
    void SetNewPage(int setting) { m_newPage = setting; }
    bool CanGrow() const { return m_canGrow; }
    void SetCanGrow(bool grow) { m_canGrow = grow; }
    bool CanShrink() const { return m_canShrink; }
    void SetCanShrink(bool shrink) { m_canShrink = shrink; }
    // Whether the section prints whole on one page: when it does not fit the
    // rest of a page but fits a whole one it starts the next page (the
    // default). Without, it begins where it is and goes on over the page end;
    // only NewPage starts a page for it.
    bool KeepTogether() const { return m_keepTogether; }
    void SetKeepTogether(bool keep) { m_keepTogether = keep; }
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color) { m_backColor = color; }

    // Group headers: the grouping column (empty: one group for the report),
    // its data control, and keep-together (0 none; 1 and 2 keep the header
    // on the page of the group's first row).
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString& column) { m_dataField = column; }
    QString DataSource() const { return m_dataSource; }
    void SetDataSource(const QString& name) { m_dataSource = name; }
    int GrpKeepTogether() const { return m_grpKeepTogether; }
    void SetGrpKeepTogether(int setting) { m_grpKeepTogether = setting; }

    ControlCollection& Controls() { return m_controls; }
    const ControlCollection& Controls() const { return m_controls; }
    // A control of this section by name; raises 438 when missing and 13 when
    // of another kind.
    template <class T = Control>
    T& Get(const QString& name) const;

signals:
    // Fires before the section prints for the current row or group.
    void Format();

private:
    SectionType m_type;
    Report* m_report;
    int m_height;
    bool m_visible = true;
    int m_newPage = 0;
    bool m_canGrow = true;
    bool m_canShrink = false;
    bool m_keepTogether = true;
    QColor m_backColor;
    QString m_dataField;
    QString m_dataSource;
    int m_grpKeepTogether = 0;
    ControlCollection m_controls;
};

// The sections of a report, in print order.
class SectionCollection {
public:
    int Count() const { return static_cast<int>(m_sections.size()); }
    Section& Item(int index) const;
    Section& Item(const QString& name) const;  // raises 438
    Section* Find(const QString& name) const;
    auto begin() const { return m_sections.begin(); }
    auto end() const { return m_sections.end(); }

private:
    friend class Report;
    std::vector<std::unique_ptr<Section>> m_sections;
};

struct PageSettings {
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int leftMargin = 720;
    int rightMargin = 720;
    int topMargin = 720;
    int bottomMargin = 720;
    // The paper in twips, turned for the orientation.
    QSize PaperTwips() const;
};

namespace detail {
class RunContext;
class ReportRunner;
}  // namespace detail

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    PageSettings& PageSetup() { return m_pageSettings; }
    const PageSettings& PageSetup() const { return m_pageSettings; }
    // The width of the sections.
    int PrintWidth() const { return m_printWidth; }
    void SetPrintWidth(int twips) { m_printWidth = twips; }

    SectionCollection& Sections() { return m_sections; }
    const SectionCollection& Sections() const { return m_sections; }
    // Appends a section.
    Section& AddSection(SectionType type, const QString& name, int height);
    // Inserts a section before the one at `position` (0 first; Count() appends).
    // Allowed before a run and in the ReportStart handlers, which may build
    // the layout at run time; refused (5) once rows are being laid out.
    Section& InsertSection(int position, SectionType type, const QString& name, int height);
    Section& GetSection(const QString& name) const { return m_sections.Item(name); }

    // A section or a control of any section by name, without regard to case;
    // raises 438 when missing and 13 when of another kind.
    template <class T = Control>
    T& Get(const QString& name) const;
    QObject& Member(const QString& name) const;
    bool HasMember(const QString& name) const;

    // The current row's column by name (a table prefix "Items.Title" finds
    // "Title"); Null when there is no current row or the value is missing.
    // Raises 3265 for a column the rows lack.
    QVariant FieldValue(const QString& column) const;
    bool HasCurrentRecord() const;

    // Makes the pages: synchronous. Raises what the data, the handlers or the
    // names raise; the pages are then empty.
    void Run();
    // Ends the report: a run in progress stops at its next row; the pages are
    // dropped.
    void Cancel();
    bool IsRunning() const { return m_running; }
    // Whether the last run was cancelled (and so left no pages).
    bool WasCancelled() const { return m_lastCancelled; }

    const PageCollection& Pages() const { return m_pages; }

signals:
    void ReportStart();
    void ReportEnd();
    // The pages were made or dropped.
    void PagesChanged();
    // A run has laid out `done` of its `total` rows (the report's own, not
    // its subreports'); sent before each row and once after the last.
    void Progress(int done, int total);

private:
    friend class detail::ReportRunner;
    void ThrowMissing(const QString& name) const;
    [[noreturn]] void ThrowKind(const QString& name) const;

    SectionCollection m_sections;
    PageSettings m_pageSettings;
    int m_printWidth = 10200;
    PageCollection m_pages;
    bool m_running = false;
    bool m_starting = false;  // ReportStart handlers are running
    bool m_cancelled = false;
    bool m_lastCancelled = false;
    // The run in progress: its columns, and its current row and that row's
    // values (the run reads its rows forward and keeps only these).
    QStringList m_columns;
    QVariantList m_row;
    int m_currentRow = -1;
};

// Raises 438 naming the member.
[[noreturn]] void ThrowNoSuchMember(const QString& owner, const QString& name);
[[noreturn]] void ThrowWrongKind(const QString& owner, const QString& name);

template <class T>
T& Section::Get(const QString& name) const
{
    Control& c = m_controls.Item(name);
    if constexpr (std::is_same_v<T, Control>)
        return c;
    else {
        if (auto* t = qobject_cast<T*>(&c))
            return *t;
        ThrowWrongKind(Name(), name);
    }
}

template <class T>
T& Report::Get(const QString& name) const
{
    QObject& m = Member(name);
    if (auto* t = qobject_cast<T*>(&m))
        return *t;
    ThrowKind(name);
}

}  // namespace platform::report
