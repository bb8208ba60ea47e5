#pragma once

// The pages a report run leaves: every page a list of positioned items in
// twips, painted the same way on the screen, into PDF and onto the printer,
// and written as frames into RTF.

#include <QColor>
#include <QImage>
#include <QLine>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;
class QFont;

namespace platform::report {

class PictureFile;

enum class Alignment { Left = 0, Right = 1, Center = 2 };

// A font as the layouts give it: face, size in points, bold, italic.
class Font {
public:
    Font() = default;
    Font(const QString& name, double size, bool bold = false, bool italic = false)
        : m_name(name), m_size(size), m_bold(bold), m_italic(italic)
    { }
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    double Size() const { return m_size; }
    void SetSize(double points) { m_size = points; }
    bool Bold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; }
    bool Italic() const { return m_italic; }
    void SetItalic(bool italic) { m_italic = italic; }
    bool Underline() const { return m_underline; }
    void SetUnderline(bool underline) { m_underline = underline; }
    bool operator==(const Font&) const = default;

    // The Qt font for laying out and painting in twips: the face through the
    // font-family resolver, the size as a pixel size in twips.
    QFont ToQFont() const;

private:
    QString m_name = QStringLiteral("Arial");
    double m_size = 10;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
};

// One line of a text item: its text and its top and height inside the item.
struct TextLine {
    QString text;
    int top = 0;
    int height = 0;
};

struct PageItem {
    enum class Kind { Text, Line, Rectangle, Ellipse, RoundRectangle, Image, CheckBox };
    Kind kind = Kind::Text;
    QRect rect;  // twips from the paper's top-left corner
    // Text and check box
    QList<TextLine> lines;
    platform::report::Font font;
    Alignment alignment = Alignment::Left;
    QColor foreColor = Qt::black;
    bool checked = false;
    // Line: from rect's top-left to bottomRight as given by `line`.
    QLine line;
    // Shapes: fill (invalid: none) and border (invalid: none); lines use lineColor.
    QColor fillColor;
    QColor lineColor = Qt::black;
    int lineWeight = 15;
    // Image: a picture file, decoded when the page is painted at `pixels`
    // (the size it prints at; PictureFile.h), or an image a layout set by
    // code, already scaled for printing; drawn into rect.
    std::shared_ptr<const PictureFile> pictureFile;
    QSize pixels;
    QImage image;
    // Filled in when all pages are known (page number or page count).
    int pageSummary = 0;

    // The item's whole text, lines joined by '\n'.
    QString Text() const;
    // The image to draw: the one set, or the file decoded at `pixels`; null
    // when there is none or the file no longer reads.
    QImage Picture() const;
    bool HasPicture() const { return pictureFile || !image.isNull(); }
};

class Page {
public:
    Page() = default;
    explicit Page(const QSize& paperTwips) : m_paper(paperTwips) { }
    QSize PaperTwips() const { return m_paper; }
    const QList<PageItem>& Items() const& { return m_items; }
    QList<PageItem>& Items() & { return m_items; }
    // A page read from a collection is a value: `pages.Item(p).Items()` hands
    // its items on rather than refer into a page that is gone.
    QList<PageItem> Items() && { return std::move(m_items); }
    void Add(const PageItem& item) { m_items.append(item); }
    // Every text of the page in print order (tests and searches).
    QStringList Texts() const;

private:
    QSize m_paper;
    QList<PageItem> m_items;
};

namespace detail {
class PageStore;
}

// The pages of a run (or the viewer's own), numbered from 0. The first pages
// are kept in memory, up to MemoryLimit() bytes; the pages after them in a
// file of the temporary folder that goes with them, each read back when it is
// painted, exported or printed. So a report of thousands of pages holds about
// the memory of one of a few hundred:
//
//   const PageCollection pages = report.Pages();   // shares the pages, copies none
//   for (const Page& page : pages) PaintPage(painter, page);
//
// A page is handed out as a value, with its page number and the page count
// written into the fields that show them. Copies share their pages; pages
// are only added. Reading is safe from several threads at once.
class PageCollection {
public:
    PageCollection();
    ~PageCollection();
    PageCollection(const PageCollection&);
    PageCollection& operator=(const PageCollection&);
    PageCollection(PageCollection&&) noexcept;
    PageCollection& operator=(PageCollection&&) noexcept;

    int Count() const;
    bool IsEmpty() const { return Count() == 0; }
    // Raises ComError 9 past the end, and when a page kept in the temporary
    // folder cannot be read back.
    Page Item(int index) const;
    // Raises ComError (61 on a full disk) when the temporary folder cannot
    // take the page; the collection is then as it was.
    void Add(const Page& page);
    void Clear();

    class const_iterator {
    public:
        using value_type = Page;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const PageCollection* pages, int index) : m_pages(pages), m_index(index) { }
        Page operator*() const { return m_pages->Item(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const PageCollection* m_pages = nullptr;
        int m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count()}; }

    // Whether any page is kept in the temporary folder.
    bool KeptOnDisk() const;
    // The most bytes of pages kept in memory by one collection (4 MiB, as
    // estimated from their items and texts).
    static qint64 MemoryLimit();
    static void SetMemoryLimit(qint64 bytes);

private:
    std::shared_ptr<detail::PageStore> m_store;
};

// Paints a page with the painter's coordinates in twips from the paper's
// top-left corner (the caller scales the painter to its device).
void PaintPage(QPainter& painter, const Page& page);

}  // namespace platform::report
