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
    const QList<PageItem>& Items() const { return m_items; }
    QList<PageItem>& Items() { return m_items; }
    void Add(const PageItem& item) { m_items.append(item); }
    // Every text of the page in print order (tests and searches).
    QStringList Texts() const;

private:
    QSize m_paper;
    QList<PageItem> m_items;
};

// The pages of a run (or the viewer's own), numbered from 0.
class PageCollection {
public:
    int Count() const { return static_cast<int>(m_pages.size()); }
    bool IsEmpty() const { return m_pages.isEmpty(); }
    const Page& Item(int index) const { return m_pages.at(index); }
    Page& Item(int index) { return m_pages[index]; }
    void Add(const Page& page) { m_pages.append(page); }
    void Clear() { m_pages.clear(); }
    auto begin() const { return m_pages.begin(); }
    auto end() const { return m_pages.end(); }

private:
    QList<Page> m_pages;
};

// Paints a page with the painter's coordinates in twips from the paper's
// top-left corner (the caller scales the painter to its device).
void PaintPage(QPainter& painter, const Page& page);

}  // namespace platform::report
