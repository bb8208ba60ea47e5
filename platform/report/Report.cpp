/*
 * Builds and searches the object tree of a banded report: the report owns its sections, a section
 * owns its controls, and names match without regard to letter case. Find returns null for a name
 * it lacks, while Item and Member raise a ComError. Layout code adds sections and controls first;
 * Run then hands the report to ReportRunner, and FieldValue reads the current row from the
 * report's own fields. The collections hold their objects through unique_ptr, so references handed
 * out stay valid while others are added. Pictures hold either a file or an image set by code, and
 * their print size is worked out here.
 */
#include "platform/report/Report.h"

#include "platform/report/ReportRunner_p.h"
#include "platform/ui/Fonts.h"

namespace platform::report {

namespace {
// Holds the one resolver of the process, made at the first call. It is returned by reference so
// that SetFontFamilyResolver can replace it in place; names resolved earlier are not revisited.
std::function<QString(const QString&)>& Resolver()
{
    // The program's own font table, so that reports print in the faces the
    // windows and pages use.
    static std::function<QString(const QString&)> resolver = platform::ui::SubstituteFontFamily;
    return resolver;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

void SetFontFamilyResolver(std::function<QString(const QString&)> resolver) { Resolver() = std::move(resolver); }

QString ResolveFontFamily(const QString& name)
{
    // An empty function may be set as resolver; names then pass through unchanged, since calling
    // it would throw std::bad_function_call.
    const auto& r = Resolver();
    return r ? r(name) : name;
}

void ThrowNoSuchMember(const QString& owner, const QString& name)
{
    // The source reads "Detail.txtName" when the owner has a name; an unnamed owner leaves the
    // member alone, without a leading dot.
    throw ComError(errors::kNoSuchMember, owner.isEmpty() ? name : owner + QLatin1Char('.') + name,
                   QStringLiteral("Object doesn't support this property or method"));
}

void ThrowWrongKind(const QString& owner, const QString& name)
{
    throw ComError(errors::kTypeMismatch, owner.isEmpty() ? name : owner + QLatin1Char('.') + name,
                   QStringLiteral("Type mismatch"));
}

// ---- controls

Control::Control(ControlKind kind, Section* section) : m_kind(kind), m_section(section) { }
Control::~Control() = default;

void Control::SetGeometry(int left, int top, int width, int height)
{
    // These are virtual calls, so a Line moves its end points here. Left and top go first because
    // a line's width and height are then measured from its moved box.
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

Line::Line(Section* section) : Control(ControlKind::Line, section) { }

void Line::SetPoints(int x1, int y1, int x2, int y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

int Line::Left() const { return std::min(m_x1, m_x2); }
int Line::Top() const { return std::min(m_y1, m_y2); }
int Line::Width() const { return std::abs(m_x2 - m_x1); }
int Line::Height() const { return std::abs(m_y2 - m_y1); }

void Line::SetLeft(int twips)
{
    // Both ends move by the same distance, which keeps length and direction. A line from x 500 to
    // 200 has Left 200; SetLeft(300) gives a distance of 100 and a line from 600 to 300.
    const int d = twips - Left();
    m_x1 += d;
    m_x2 += d;
}

void Line::SetTop(int twips)
{
    const int d = twips - Top();
    m_y1 += d;
    m_y2 += d;
}

void Line::SetWidth(int twips)
{
    // The left end stays put and the right one moves, whichever of the two points that is. A line
    // from x 500 to 200 set to width 600 becomes 800 to 200, still running right to left.
    if (m_x2 >= m_x1)
        m_x2 = m_x1 + twips;
    else
        m_x1 = m_x2 + twips;
}

void Line::SetHeight(int twips)
{
    if (m_y2 >= m_y1)
        m_y2 = m_y1 + twips;
    else
        m_y1 = m_y2 + twips;
}

// Drops the file as well, so that a picture never holds both a file and an image. The copy scaled
// for printing is looked up by box size alone and has to go with the image it came from.
void Picture::SetPicture(const QImage& image)
{
    m_image = image;
    m_file.reset();
    m_printImage = QImage();
    m_printBox = QSize();
}

void Picture::ForgetDecodedPictures() { DecodedPictures::Forget(); }

void Picture::LoadPicture(const QString& path)
{
    // Inspect comes first: when it throws, the old picture is still untouched. SetPicture clears
    // m_file, so the new file can only be stored after it.
    auto file = PictureFile::Inspect(path);
    SetPicture(QImage());
    m_file = std::move(file);
}

QSize Picture::PictureSize() const { return m_file ? m_file->Size() : m_image.size(); }

QSize Picture::PrintedPixels(const QSize& twips)
{
    // Multiplies before dividing to keep the precision: 1440 twips give 200 pixels. A box of 7
    // twips would come to 0 and is raised to 1, so the size is never empty.
    return QSize(std::max(1, twips.width() * 200 / 1440), std::max(1, twips.height() * 200 / 1440));
}

QImage Picture::Image() const
{
    if (!m_file)
        return m_image;
    const QSize box(Width(), Height());
    // Clip cuts by the picture's own pixels, as LayoutPicture does with the result, so no print
    // size is asked for. An empty box has no size to decode to either.
    if (m_sizeMode == PictureSizeMode::Clip || box.isEmpty())
        return m_file->Decoded(QSize());
    // Zoom decodes only the part of the box the picture fills: 800 by 400 pixels in a box of 2880
    // by 2880 twips prints over 2880 by 1440, which is 400 by 200 pixels.
    const QSize shown = m_sizeMode == PictureSizeMode::Zoom ? m_file->Size().scaled(box, Qt::KeepAspectRatio) : box;
    return m_file->Decoded(PrintedPixels(shown));
}

QImage Picture::PrintImage(const QSize& boxTwips) const
{
    // A picture loaded from a file has a null m_image and gets a null result here; the layout
    // passes the file itself to the page instead.
    if (m_image.isNull() || boxTwips.isEmpty())
        return QImage();
    if (m_printBox == boxTwips && !m_printImage.isNull())
        return m_printImage;
    const QSize target = PrintedPixels(boxTwips);
    QImage scaled = m_image;
    if (m_sizeMode == PictureSizeMode::Stretch) {
        // An image within the target in both directions keeps its own pixels, as scaling it up
        // would add size but no detail.
        if (m_image.width() > target.width() || m_image.height() > target.height())
            scaled = m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (m_sizeMode == PictureSizeMode::Zoom) {
        if (m_image.width() > target.width() || m_image.height() > target.height())
            scaled = m_image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Without an alpha channel nothing is lost in RGB32; an image that has one keeps its format
    // and so its transparency.
    if (scaled.format() != QImage::Format_RGB32 && !scaled.hasAlphaChannel())
        scaled = scaled.convertToFormat(QImage::Format_RGB32);
    m_printImage = scaled;
    m_printBox = boxTwips;
    return m_printImage;
}

SubReport::~SubReport() = default;

// ---- controls collection

Control& ControlCollection::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw ComError(9, QStringLiteral("Controls"), QStringLiteral("Subscript out of range"));
    return *m_controls[static_cast<size_t>(index)];
}

// Returns the first match in the order of adding, so of two controls with the same name the later
// one is reached only by index or iteration.
Control* ControlCollection::Find(const QString& name) const
{
    for (const auto& c : m_controls)
        if (SameName(c->Name(), name))
            return c.get();
    return nullptr;
}

Control& ControlCollection::Item(const QString& name) const
{
    if (auto* c = Find(name))
        return *c;
    ThrowNoSuchMember(m_section ? m_section->Name() : QString(), name);
}

Control& ControlCollection::Add(const QString& kindId, const QString& name)
{
    // Only the text after the last dot counts: "DDActiveReports.CheckBox" becomes "checkbox", and
    // a plain "CheckBox" gives the same.
    const QString kind = kindId.section(QLatin1Char('.'), -1).trimmed().toCaseFolded();
    static const std::pair<const char*, ControlKind> kinds[] = {
        {"field", ControlKind::Field},         {"textbox", ControlKind::Field},
        {"label", ControlKind::Label},         {"line", ControlKind::Line},
        {"shape", ControlKind::Shape},         {"image", ControlKind::Picture},
        {"picture", ControlKind::Picture},     {"checkbox", ControlKind::CheckBox},
        {"subreport", ControlKind::SubReport}, {"datacontrol", ControlKind::DataControl},
    };
    for (const auto& [id, k] : kinds)
        if (kind == QLatin1String(id))
            return Add(k, name);
    throw ComError(errors::kInvalidCall, QStringLiteral("Controls.Add"),
                   QStringLiteral("Invalid procedure call or argument: unknown control kind '%1'").arg(kindId));
}

// Creates the class that belongs to the kind, which the casts in AddField and its siblings rely
// on. A name given by the caller is taken as it is, even when another control has it.
Control& ControlCollection::Add(ControlKind kind, const QString& name)
{
    std::unique_ptr<Control> c;
    switch (kind) {
    case ControlKind::Field:
        c = std::make_unique<Field>(m_section);
        break;
    case ControlKind::Label:
        c = std::make_unique<Label>(m_section);
        break;
    case ControlKind::Line:
        c = std::make_unique<Line>(m_section);
        break;
    case ControlKind::Shape:
        c = std::make_unique<Shape>(m_section);
        break;
    case ControlKind::Picture:
        c = std::make_unique<Picture>(m_section);
        break;
    case ControlKind::CheckBox:
        c = std::make_unique<CheckBox>(m_section);
        break;
    case ControlKind::SubReport:
        c = std::make_unique<SubReport>(m_section);
        break;
    case ControlKind::DataControl:
        c = std::make_unique<DataControl>(m_section);
        break;
    }
    QString n = name;
    if (n.isEmpty()) {
        // Controls added at run time without a name get a unique one.
        int i = Count() + 1;
        // The count is only a first guess, since removals leave gaps. With Control2 and Control3
        // left after Control1 was removed, it tries Control3, finds it taken and settles on
        // Control4.
        do
            n = QStringLiteral("Control%1").arg(i++);
        while (Find(n));
    }
    c->SetName(n);
    m_controls.push_back(std::move(c));
    return *m_controls.back();
}

Field& ControlCollection::AddField(const QString& name, int left, int top, int width, int height)
{
    auto& c = static_cast<Field&>(Add(ControlKind::Field, name));
    c.SetGeometry(left, top, width, height);
    return c;
}

Label& ControlCollection::AddLabel(const QString& name, int left, int top, int width, int height)
{
    auto& c = static_cast<Label&>(Add(ControlKind::Label, name));
    c.SetGeometry(left, top, width, height);
    return c;
}

CheckBox& ControlCollection::AddCheckBox(const QString& name, int left, int top, int width, int height)
{
    auto& c = static_cast<CheckBox&>(Add(ControlKind::CheckBox, name));
    c.SetGeometry(left, top, width, height);
    return c;
}

Line& ControlCollection::AddLine(const QString& name, int x1, int y1, int x2, int y2)
{
    auto& c = static_cast<Line&>(Add(ControlKind::Line, name));
    // Sets the points rather than the geometry, because a box would lose which way the line
    // slants.
    c.SetPoints(x1, y1, x2, y2);
    return c;
}

Shape& ControlCollection::AddShape(const QString& name, int left, int top, int width, int height)
{
    auto& c = static_cast<Shape&>(Add(ControlKind::Shape, name));
    c.SetGeometry(left, top, width, height);
    return c;
}

Picture& ControlCollection::AddPicture(const QString& name, int left, int top, int width, int height)
{
    auto& c = static_cast<Picture&>(Add(ControlKind::Picture, name));
    c.SetGeometry(left, top, width, height);
    return c;
}

SubReport& ControlCollection::AddSubReport(const QString& name, int left, int top, int width, int height)
{
    auto& c = static_cast<SubReport&>(Add(ControlKind::SubReport, name));
    c.SetGeometry(left, top, width, height);
    return c;
}

db::KeyedFile DataControl::Target() const
{
    // Has to be asked first: SetDatabase also fills the connection text, but with a description
    // that lacks the key.
    if (m_database)
        return *m_database;
    const db::ConnectionText text = db::ReadConnectionText(m_connectionString);
    db::KeyedFile target;
    target.file = text.file;
    // A text that names no provider leaves the one a new KeyedFile starts with.
    if (!text.provider.isEmpty())
        target.provider = text.provider;
    return target;
}

DataControl& ControlCollection::AddDataControl(const QString& name)
{
    return static_cast<DataControl&>(Add(ControlKind::DataControl, name));
}

void ControlCollection::Remove(const QString& name)
{
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
        if (SameName((*it)->Name(), name)) {
            // Destroys the control, so references to it end here. Erasing also invalidates the
            // iterator, hence the return at once.
            m_controls.erase(it);
            return;
        }
    ThrowNoSuchMember(m_section ? m_section->Name() : QString(), name);
}

// ---- sections

Section::Section(SectionType type, const QString& name, int height, Report* report)
    : m_type(type), m_report(report), m_height(std::max(0, height)), m_controls(this)
{
    setObjectName(name);
}

Section::~Section() = default;

Section& SectionCollection::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw ComError(9, QStringLiteral("Sections"), QStringLiteral("Subscript out of range"));
    return *m_sections[static_cast<size_t>(index)];
}

Section* SectionCollection::Find(const QString& name) const
{
    for (const auto& s : m_sections)
        if (SameName(s->Name(), name))
            return s.get();
    return nullptr;
}

Section& SectionCollection::Item(const QString& name) const
{
    if (auto* s = Find(name))
        return *s;
    ThrowNoSuchMember(QStringLiteral("Sections"), name);
}

QSize PageSettings::PaperTwips() const
{
    const QSizeF points = paper.size(QPageSize::Point);
    // A point is 20 twips: paper of 612 by 792 points gives 12240 by 15840, and landscape swaps
    // the two.
    QSize twips(static_cast<int>(std::lround(points.width() * 20)),
                static_cast<int>(std::lround(points.height() * 20)));
    if (orientation == QPageLayout::Landscape)
        twips.transpose();
    return twips;
}

// ---- report

Report::Report(QObject* parent) : QObject(parent) { }
Report::~Report() = default;

Section& Report::AddSection(SectionType type, const QString& name, int height)
{
    return InsertSection(m_sections.Count(), type, name, height);
}

Section& Report::InsertSection(int position, SectionType type, const QString& name, int height)
{
    // ReportStart handlers run with both flags set and may still add sections; after that the list
    // must not change under the layout.
    if (m_running && !m_starting)
        throw ComError(errors::kInvalidCall, Name(), QStringLiteral("Sections cannot be added while the report runs."));
    if (position < 0 || position > m_sections.Count())
        throw ComError(9, QStringLiteral("Sections"), QStringLiteral("Subscript out of range"));
    auto section = std::make_unique<Section>(type, name, height, this);
    // Taken before the move, which empties the pointer but leaves the section where it is in
    // memory.
    auto& ref = *section;
    m_sections.m_sections.insert(m_sections.m_sections.begin() + position, std::move(section));
    return ref;
}

QObject& Report::Member(const QString& name) const
{
    // Sections come before controls, so a section hides a control of the same name; among controls
    // the first section in print order wins.
    if (auto* s = m_sections.Find(name))
        return *s;
    for (const auto& s : m_sections)
        if (auto* c = s->Controls().Find(name))
            return *c;
    // This throws, but its declaration does not say so, hence the marker after it for the
    // compiler.
    ThrowMissing(name);
    Q_UNREACHABLE();
}

bool Report::HasMember(const QString& name) const
{
    if (m_sections.Find(name))
        return true;
    for (const auto& s : m_sections)
        if (s->Controls().Find(name))
            return true;
    return false;
}

void Report::ThrowMissing(const QString& name) const { ThrowNoSuchMember(Name(), name); }
void Report::ThrowKind(const QString& name) const { ThrowWrongKind(Name(), name); }

bool Report::HasCurrentRecord() const { return m_currentRow >= 0; }

QVariant Report::FieldValue(const QString& column) const
{
    const int index = detail::ColumnIndex(m_columns, column);
    // Checked before the current row, so a misspelt column raises even when there is no row.
    // Without any columns there is nothing to check against, and the value is Null.
    if (index < 0) {
        if (m_columns.isEmpty())
            return QVariant();
        throw ComError(
            static_cast<qint32>(0x800A0CC1u), QStringLiteral("Fields"),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    }
    if (!HasCurrentRecord())
        return QVariant();
    // A row shorter than the column list gives an invalid QVariant instead of reading past its
    // end.
    return m_row.value(index);
}

void Report::Run() { detail::ReportRunner::RunTopLevel(*this); }

void Report::Cancel()
{
    // Only sets a flag for the run to act on; it does not wait for the run to end.
    if (m_running)
        m_cancelled = true;
    if (!m_pages.IsEmpty()) {
        // Cleared before the signal, so that listeners already see an empty collection. Without
        // pages there is no signal, and decoded pictures are kept.
        m_pages.Clear();
        emit PagesChanged();
        // The viewer has closed: the pictures decoded for it, and the memory
        // the pages held, go back to the system.
        if (!m_running)
            DecodedPictures::Forget();
    }
}

}  // namespace platform::report
