#include "platform/report/PageStore_p.h"

#include "platform/core/ComError.h"
#include "platform/report/PictureFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QMutexLocker>
#include <atomic>

namespace platform::report {

namespace {
std::atomic<qint64> g_memoryLimit{4LL * 1024 * 1024};
constexpr size_t kRecentPages = 4;
constexpr qint32 kPageFormat = 1;
constexpr qint32 kPathAccess = 75;
}  // namespace

qint64 PageCollection::MemoryLimit() { return g_memoryLimit.load(); }
void PageCollection::SetMemoryLimit(qint64 bytes) { g_memoryLimit.store(std::max<qint64>(0, bytes)); }

PageCollection::PageCollection() = default;
PageCollection::~PageCollection() = default;
PageCollection::PageCollection(const PageCollection&) = default;
PageCollection& PageCollection::operator=(const PageCollection&) = default;
PageCollection::PageCollection(PageCollection&&) noexcept = default;
PageCollection& PageCollection::operator=(PageCollection&&) noexcept = default;

int PageCollection::Count() const { return m_store ? m_store->Count() : 0; }

Page PageCollection::Item(int index) const
{
    if (!m_store)
        throw ComError(9, QStringLiteral("Pages"), QStringLiteral("Subscript out of range"));
    return m_store->Read(index);
}

void PageCollection::Add(const Page& page)
{
    if (!m_store) {
        m_store = std::make_shared<detail::PageStore>();
    } else if (m_store.use_count() > 1) {
        // Copies share their pages: one added to this copy alone goes into
        // pages of its own.
        auto own = std::make_shared<detail::PageStore>();
        for (int i = 0; i < m_store->Count(); ++i)
            own->Add(m_store->Read(i));
        m_store = std::move(own);
    }
    m_store->Add(page);
}

void PageCollection::Clear() { m_store.reset(); }

bool PageCollection::KeptOnDisk() const { return m_store && m_store->Spilled(); }

namespace detail {

namespace {

void WriteImage(QDataStream& out, const QImage& image)
{
    out << static_cast<qint32>(image.format()) << image.size() << static_cast<qint64>(image.bytesPerLine());
    if (!image.isNull())
        out.writeRawData(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes()));
}

QImage ReadImage(QDataStream& in)
{
    qint32 format = 0;
    QSize size;
    qint64 bytesPerLine = 0;
    in >> format >> size >> bytesPerLine;
    if (size.isEmpty())
        return QImage();
    QImage image(size, static_cast<QImage::Format>(format));
    if (image.isNull() || image.bytesPerLine() != bytesPerLine)
        return QImage();
    in.readRawData(reinterpret_cast<char*>(image.bits()), static_cast<int>(image.sizeInBytes()));
    return image;
}

void WriteItem(QDataStream& out, const PageItem& item)
{
    out << static_cast<qint32>(item.kind) << item.rect << static_cast<qint32>(item.lines.size());
    for (const TextLine& line : item.lines)
        out << line.text << static_cast<qint32>(line.top) << static_cast<qint32>(line.height);
    out << item.font.Name() << item.font.Size() << item.font.Bold() << item.font.Italic() << item.font.Underline();
    out << static_cast<qint32>(item.alignment) << item.foreColor << item.checked << item.line << item.fillColor
        << item.lineColor << static_cast<qint32>(item.lineWeight) << static_cast<qint32>(item.pageSummary);
    out << bool(item.pictureFile);
    if (item.pictureFile)
        item.pictureFile->WriteTo(out);
    out << item.pixels;
    WriteImage(out, item.image);
}

PageItem ReadItem(QDataStream& in)
{
    PageItem item;
    qint32 kind = 0, lines = 0;
    in >> kind >> item.rect >> lines;
    item.kind = static_cast<PageItem::Kind>(kind);
    item.lines.reserve(std::max(0, lines));
    for (qint32 i = 0; i < lines && in.status() == QDataStream::Ok; ++i) {
        TextLine line;
        qint32 top = 0, height = 0;
        in >> line.text >> top >> height;
        line.top = top;
        line.height = height;
        item.lines.append(line);
    }
    QString name;
    double size = 0;
    bool bold = false, italic = false, underline = false;
    in >> name >> size >> bold >> italic >> underline;
    item.font = Font(name, size, bold, italic);
    item.font.SetUnderline(underline);
    qint32 alignment = 0, weight = 0, summary = 0;
    bool picture = false;
    in >> alignment >> item.foreColor >> item.checked >> item.line >> item.fillColor >> item.lineColor >> weight >>
        summary >> picture;
    item.alignment = static_cast<Alignment>(alignment);
    item.lineWeight = weight;
    item.pageSummary = summary;
    if (picture)
        item.pictureFile = PictureFile::ReadFrom(in);
    in >> item.pixels;
    item.image = ReadImage(in);
    return item;
}

QByteArray Encode(const Page& page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kPageFormat << page.PaperTwips() << static_cast<qint32>(page.Items().size());
    for (const PageItem& item : page.Items())
        WriteItem(out, item);
    return bytes;
}

Page Decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 format = 0, items = 0;
    QSize paper;
    in >> format >> paper >> items;
    Page page(paper);
    page.Items().reserve(std::max(0, items));
    for (qint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i)
        page.Add(ReadItem(in));
    if (format != kPageFormat || in.status() != QDataStream::Ok)
        throw ComError(kPathAccess, QStringLiteral("Report"),
                       QStringLiteral("A page of the report could not be read back from the temporary folder."));
    return page;
}

// The page with its page number and the page count written into the fields
// that show them.
void FillInPageNumbers(Page& page, int index, int count)
{
    for (PageItem& item : page.Items())
        if (item.pageSummary != 0 && !item.lines.isEmpty())
            item.lines.first().text = QString::number(item.pageSummary == 1 ? index + 1 : count);
}

}  // namespace

qint64 EstimatedBytes(const Page& page)
{
    qint64 bytes = sizeof(Page);
    for (const PageItem& item : page.Items()) {
        bytes += qint64(sizeof(PageItem)) + item.font.Name().size() * 2 + item.image.sizeInBytes();
        for (const TextLine& line : item.lines)
            bytes += qint64(sizeof(TextLine)) + 32 + line.text.size() * 2;
    }
    return bytes;
}

PageStore::~PageStore() = default;

int PageStore::Count() const
{
    const QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_held.size() + std::max<qsizetype>(0, m_offsets.size() - 1));
}

bool PageStore::Spilled() const
{
    const QMutexLocker lock(&m_mutex);
    return m_file.IsOpen();
}

void PageStore::Add(const Page& page)
{
    const QMutexLocker lock(&m_mutex);
    // A page read back before this one was added has the page count of then.
    m_recent.clear();
    const qint64 bytes = EstimatedBytes(page);
    if (!m_file.IsOpen() && m_heldBytes + bytes <= PageCollection::MemoryLimit()) {
        m_held.append(page);
        m_heldBytes += bytes;
        return;
    }
    Spill(page);
}

void PageStore::Spill(const Page& page)
{
    const QByteArray bytes = Encode(page);
    const qint64 start = m_offsets.last();
    // A page only part written is let go: the next page starts where it did.
    m_file.Write(start, bytes);
    m_offsets.append(start + bytes.size());
}

Page PageStore::ReadStored(int stored) const
{
    for (auto it = m_recent.begin(); it != m_recent.end(); ++it)
        if (it->first == stored) {
            m_recent.splice(m_recent.begin(), m_recent, it);
            return m_recent.front().second;
        }
    const qint64 start = m_offsets.at(stored);
    const QByteArray bytes = m_file.Read(start, m_offsets.at(stored + 1) - start);
    m_recent.emplace_front(stored, Decode(bytes));
    if (m_recent.size() > kRecentPages)
        m_recent.pop_back();
    return m_recent.front().second;
}

Page PageStore::Read(int index) const
{
    const QMutexLocker lock(&m_mutex);
    const int held = static_cast<int>(m_held.size());
    const int count = held + static_cast<int>(std::max<qsizetype>(0, m_offsets.size() - 1));
    if (index < 0 || index >= count)
        throw ComError(9, QStringLiteral("Pages"), QStringLiteral("Subscript out of range"));
    Page page = index < held ? m_held.at(index) : ReadStored(index - held);
    FillInPageNumbers(page, index, count);
    return page;
}

}  // namespace detail

}  // namespace platform::report
