/*
 * Keeps report pages in memory up to a limit and puts later ones, in binary form, into a file,
 * reading them back by index. PageCollection is a thin handle on a shared PageStore, so copies
 * cost little until Add has to part them. Add either holds a page or encodes it through Spill;
 * Read takes it from memory, from the few pages decoded last or from the file, then fills in the
 * page numbers. Held pages come before stored ones, and m_mutex guards this state in Count,
 * Spilled, Add and Read.
 */
#include "platform/report/PageStore_p.h"

#include "platform/core/ComError.h"
#include "platform/report/PackedBytes_p.h"
#include "platform/report/PictureFile.h"

#include <QDataStream>
#include <QIODevice>
#include <QMutexLocker>
#include <atomic>
#include <cstring>

namespace platform::report {

namespace {
// One limit for the whole program, but each store measures only its own held pages against it.
std::atomic<qint64> g_memoryLimit{4LL * 1024 * 1024};
constexpr size_t kRecentPages = 4;
// Written at the head of each page; Decode refuses a page that starts with another value.
constexpr qint32 kPageFormat = 2;
constexpr qint32 kPathAccess = 75;
}  // namespace

qint64 PageCollection::MemoryLimit() { return g_memoryLimit.load(); }
// A negative limit counts as 0, which sends even the first page to the file, as no page is
// estimated at 0 bytes. Add reads the limit anew each time, so a change affects the next page and
// not those already held.
void PageCollection::SetMemoryLimit(qint64 bytes) { g_memoryLimit.store(std::max<qint64>(0, bytes)); }

PageCollection::PageCollection() = default;
PageCollection::~PageCollection() = default;
// Copies only the pointer to the store, whatever the number of pages.
PageCollection::PageCollection(const PageCollection&) = default;
PageCollection& PageCollection::operator=(const PageCollection&) = default;
PageCollection::PageCollection(PageCollection&&) noexcept = default;
PageCollection& PageCollection::operator=(PageCollection&&) noexcept = default;

int PageCollection::Count() const { return m_store ? m_store->Count() : 0; }

Page PageCollection::Item(int index) const
{
    // Without a store there is no page at all, so this raises the same error as PageStore::Read
    // does for an index out of range.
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
        // Read writes page numbers into the pages copied here, but pageSummary goes along with
        // each item, so later reads write them again with the new count. The new store replaces
        // the old one only when it is complete: if a read or write throws, this collection keeps
        // its pages.
        for (int i = 0; i < m_store->Count(); ++i)
            own->Add(m_store->Read(i));
        m_store = std::move(own);
    }
    m_store->Add(page);
}

// Lets go of this copy's share only; other copies keep the pages.
void PageCollection::Clear() { m_store.reset(); }

bool PageCollection::KeptOnDisk() const { return m_store && m_store->Spilled(); }

namespace detail {

namespace {

// A page is its paper, its item count and its items, each value in the
// plain binary form of PackedBytes_p.h: the store's file lives only as long
// as its pages.
void PutColor(QByteArray& out, const QColor& color)
{
    // The flag is needed because an invalid colour also gives an RGBA value and could not be told
    // from a real one by that alone.
    Put(out, static_cast<quint8>(color.isValid()));
    Put(out, color.rgba64());
}

QColor GetColor(PackedReader& in)
{
    // Both values are read even for an invalid colour, so that the reader stands at the next
    // field.
    const bool valid = in.Get<quint8>() != 0;
    const auto rgba = in.Get<QRgba64>();
    return valid ? QColor::fromRgba64(rgba) : QColor();
}

void PutRect(QByteArray& out, const QRect& rect)
{
    for (const int v : {rect.x(), rect.y(), rect.width(), rect.height()})
        Put(out, static_cast<qint32>(v));
}

QRect GetRect(PackedReader& in)
{
    // Separate variables fix the order of the reads; as arguments of the QRect constructor the
    // calls could run in any order.
    const qint32 x = in.Get<qint32>(), y = in.Get<qint32>(), w = in.Get<qint32>(), h = in.Get<qint32>();
    return QRect(x, y, w, h);
}

void PutSize(QByteArray& out, const QSize& size)
{
    Put(out, static_cast<qint32>(size.width()));
    Put(out, static_cast<qint32>(size.height()));
}

QSize GetSize(PackedReader& in)
{
    const qint32 w = in.Get<qint32>(), h = in.Get<qint32>();
    return QSize(w, h);
}

void PutImage(QByteArray& out, const QImage& image)
{
    Put(out, static_cast<qint32>(image.format()));
    PutSize(out, image.size());
    Put(out, static_cast<qint64>(image.bytesPerLine()));
    PutBytes(out, image.isNull()
                      ? QByteArrayView()
                      : QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
}

QImage GetImage(PackedReader& in)
{
    // All four fields are taken before any return, so an empty image still leaves the reader at
    // the end of its data.
    const auto format = static_cast<QImage::Format>(in.Get<qint32>());
    const QSize size = GetSize(in);
    const auto bytesPerLine = in.Get<qint64>();
    const QByteArrayView bits = in.Bytes();
    if (size.isEmpty() || !in.Ok())
        return QImage();
    QImage image(size, format);
    // The pixels are copied in one block, which is right only when the new image has rows of the
    // same length. A row of 3 RGB888 pixels, for instance, is 9 bytes of colour padded to 12 in an
    // image QImage allocates.
    if (image.isNull() || image.bytesPerLine() != bytesPerLine || image.sizeInBytes() != bits.size())
        return QImage();
    std::memcpy(image.bits(), bits.data(), size_t(bits.size()));
    return image;
}

// ReadItem must take the fields in exactly this order and with these types, since nothing in the
// bytes tells one field from another.
void WriteItem(QByteArray& out, const PageItem& item)
{
    Put(out, static_cast<qint32>(item.kind));
    PutRect(out, item.rect);
    Put(out, static_cast<qint32>(item.lines.size()));
    for (const TextLine& line : item.lines) {
        PutText(out, line.text);
        Put(out, static_cast<qint32>(line.top));
        Put(out, static_cast<qint32>(line.height));
    }
    PutText(out, item.font.Name());
    // Put writes as many bytes as its argument's type has, so Size() must give the double that
    // ReadItem asks for.
    Put(out, item.font.Size());
    for (const bool flag : {item.font.Bold(), item.font.Italic(), item.font.Underline(), item.checked})
        Put(out, static_cast<quint8>(flag));
    Put(out, static_cast<qint32>(item.alignment));
    PutColor(out, item.foreColor);
    for (const int v : {item.line.x1(), item.line.y1(), item.line.x2(), item.line.y2()})
        Put(out, static_cast<qint32>(v));
    PutColor(out, item.fillColor);
    PutColor(out, item.lineColor);
    Put(out, static_cast<qint32>(item.lineWeight));
    Put(out, static_cast<qint32>(item.pageSummary));
    // A picture file keeps its own form; pages seldom hold one.
    QByteArray picture;
    if (item.pictureFile) {
        QDataStream stream(&picture, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        item.pictureFile->WriteTo(stream);
    }
    PutBytes(out, picture);
    PutSize(out, item.pixels);
    PutImage(out, item.image);
}

PageItem ReadItem(PackedReader& in)
{
    PageItem item;
    item.kind = static_cast<PageItem::Kind>(in.Get<qint32>());
    item.rect = GetRect(in);
    const auto lines = in.Get<qint32>();
    item.lines.reserve(std::max(0, lines));
    // Checking Ok() ends the loop at the first short read instead of adding empty lines up to the
    // count.
    for (qint32 i = 0; i < lines && in.Ok(); ++i) {
        TextLine line;
        line.text = in.Text();
        line.top = in.Get<qint32>();
        line.height = in.Get<qint32>();
        item.lines.append(std::move(line));
    }
    const QString name = in.Text();
    const auto size = in.Get<double>();
    const bool bold = in.Get<quint8>() != 0, italic = in.Get<quint8>() != 0, underline = in.Get<quint8>() != 0;
    item.checked = in.Get<quint8>() != 0;
    item.font = Font(name, size, bold, italic);
    item.font.SetUnderline(underline);
    item.alignment = static_cast<Alignment>(in.Get<qint32>());
    item.foreColor = GetColor(in);
    const qint32 x1 = in.Get<qint32>(), y1 = in.Get<qint32>(), x2 = in.Get<qint32>(), y2 = in.Get<qint32>();
    item.line = QLine(x1, y1, x2, y2);
    item.fillColor = GetColor(in);
    item.lineColor = GetColor(in);
    item.lineWeight = in.Get<qint32>();
    item.pageSummary = in.Get<qint32>();
    const QByteArrayView picture = in.Bytes();
    // No bytes stand for an item without a picture file. The stream version must equal the one set
    // in WriteItem.
    if (!picture.isEmpty()) {
        QDataStream stream(picture.toByteArray());
        stream.setVersion(QDataStream::Qt_6_0);
        item.pictureFile = PictureFile::ReadFrom(stream);
    }
    item.pixels = GetSize(in);
    item.image = GetImage(in);
    return item;
}

// `estimate`: EstimatedBytes(page), about what the page takes written.
QByteArray Encode(const Page& page, qint64 estimate)
{
    QByteArray bytes;
    // Only spares reallocations; the array still grows when the estimate is too low.
    bytes.reserve(estimate);
    Put(bytes, kPageFormat);
    PutSize(bytes, page.PaperTwips());
    Put(bytes, static_cast<qint32>(page.Items().size()));
    for (const PageItem& item : page.Items())
        WriteItem(bytes, item);
    return bytes;
}

Page Decode(const QByteArray& bytes)
{
    PackedReader in(bytes.constData(), bytes.size());
    const auto format = in.Get<qint32>();
    Page page(GetSize(in));
    const auto items = in.Get<qint32>();
    page.Items().reserve(std::max(0, items));
    for (qint32 i = 0; i < items && in.Ok(); ++i)
        page.Add(ReadItem(in));
    // One check after all reads is enough, because Ok() stays false after the first short read.
    // Bytes left over also count as damage: they show that writer and reader disagree about the
    // layout.
    if (format != kPageFormat || !in.Ok() || !in.AtEnd())
        throw ComError(kPathAccess, QStringLiteral("Report"),
                       QStringLiteral("A page of the report could not be read back from the temporary folder."));
    return page;
}

// The page with its page number and the page count written into the fields
// that show them.
void FillInPageNumbers(Page& page, int index, int count)
{
    // Only the first line is replaced. On the third of 12 pages, index 2, a pageSummary of 1 gives
    // "3" and any other nonzero value gives "12".
    for (PageItem& item : page.Items())
        if (item.pageSummary != 0 && !item.lines.isEmpty())
            item.lines.first().text = QString::number(item.pageSummary == 1 ? index + 1 : count);
}

}  // namespace

// Serves both as the measure for the memory limit and as the buffer size for Encode. Texts count
// two bytes per UTF-16 unit, so a line of 10 characters adds 20 bytes to its fixed share.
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
    // m_offsets holds the start of each stored page and the end of the last, one entry more than
    // there are pages. With 10 held pages and offsets 0, 500 and 900 the count is 12.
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
    // Once the file is open even a small page goes there, though it would fit in memory; otherwise
    // held pages would no longer all precede the stored ones and Read would mix up the indexes.
    if (!m_file.IsOpen() && m_heldBytes + bytes <= PageCollection::MemoryLimit()) {
        m_held.append(page);
        m_heldBytes += bytes;
        return;
    }
    Spill(page, bytes);
}

// Expects m_mutex to be held by the caller and m_offsets to have an entry already, since the last
// one is where the new page starts.
void PageStore::Spill(const Page& page, qint64 estimate)
{
    const QByteArray bytes = Encode(page, estimate);
    const qint64 start = m_offsets.last();
    // A page only part written is let go: the next page starts where it did.
    m_file.Write(start, bytes);
    m_offsets.append(start + bytes.size());
}

Page PageStore::ReadStored(int stored) const
{
    for (auto it = m_recent.begin(); it != m_recent.end(); ++it)
        if (it->first == stored) {
            // Moves the entry to the front without copying the page, so the back is always the
            // page read longest ago, the one dropped below.
            m_recent.splice(m_recent.begin(), m_recent, it);
            return m_recent.front().second;
        }
    const qint64 start = m_offsets.at(stored);
    // With offsets 0, 500 and 900, stored page 1 is the 400 bytes from 500 on.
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
    // Worked out here because Count() would lock m_mutex a second time.
    const int count = held + static_cast<int>(std::max<qsizetype>(0, m_offsets.size() - 1));
    if (index < 0 || index >= count)
        throw ComError(9, QStringLiteral("Pages"), QStringLiteral("Subscript out of range"));
    Page page = index < held ? m_held.at(index) : ReadStored(index - held);
    // Changes only the copy being returned; the held or recent page stays as it was added, and
    // each read shows the count of its own moment.
    FillInPageNumbers(page, index, count);
    return page;
}

}  // namespace detail

}  // namespace platform::report
