#include "platform/report/BandLayout_p.h"

#include "platform/db/Connection.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace platform::report::detail {

int ColumnIndex(const QStringList& columns, const QString& name)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    const int dot = wanted.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        QString bare = wanted.mid(dot + 1);
        bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(bare, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

// ---- run context

RunContext::~RunContext() = default;

db::Connection& RunContext::ConnectionFor(const db::KeyedFile& database)
{
    // Three values that none of them can run into: a path holds no NUL.
    const QString key = database.file + QChar(0) + database.provider + QChar(0) + database.key;
    if (auto it = m_connections.find(key); it != m_connections.end())
        return **it;
    std::shared_ptr<db::Connection> connection = db::OpenDatabaseFile(database);
    // The run only reads.
    connection->Execute(QStringLiteral("PRAGMA query_only = 1"));
    // It reads its rows once, in order: a larger cache would hold every page
    // of a long run's rows until the run ends. The pages its lookups go back
    // to (lookup tables, indexes) fit this one.
    connection->Execute(QStringLiteral("PRAGMA cache_size = -8192"));
    m_connections.insert(key, connection);
    return *connection;
}

// The text with its line ends as "\n" and its tabs as four blanks.
QString PlainLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QLatin1String("    "));
    return t;
}

namespace {

// Breaks one paragraph into lines of the width, from `y` down; gives the y
// below its last line.
int BreakParagraph(const QString& paragraph, const QFont& font, int width, bool wrap, int lineHeight, int y,
                   QList<TextLine>& lines)
{
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        QString s = paragraph.mid(line.textStart(), line.textLength());
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        lines.append({s, y, lineHeight});
        y += lineHeight;
    }
    layout.endLayout();
    return y;
}

}  // namespace

const RunContext::TextLayout& RunContext::LayoutText(const QString& text, const Font& font, int width, bool wrap)
{
    QString key = text;
    key += QChar(0);
    key += font.Name() + QChar(0) + QString::number(font.Size()) + (font.Bold() ? u'b' : u'-') +
           (font.Italic() ? u'i' : u'-') + QString::number(width) + (wrap ? u'w' : u'-');
    if (auto it = m_texts.constFind(key); it != m_texts.constEnd())
        return *it;
    // Texts that come back (captions, common values) are laid out once; a
    // long run's own texts (every item's notes) would otherwise all be kept.
    if (m_texts.size() > 20000 || m_textBytes > kTextBytes) {
        m_texts.clear();
        m_textBytes = 0;
    }

    TextLayout result;
    if (text.isEmpty())
        return *m_texts.insert(key, result);
    const QFont qfont = font.ToQFont();
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(qfont).lineSpacing()));
    int y = 0;
    // Each paragraph separately, so that empty lines keep their height.
    for (const QString& paragraph : PlainLines(text).split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            result.lines.append({QString(), y, lineHeight});
            y += lineHeight;
            continue;
        }
        y = BreakParagraph(paragraph, qfont, width, wrap, lineHeight, y, result.lines);
    }
    result.height = y;
    m_textBytes += 2 * key.size() + 64;
    for (const TextLine& line : result.lines)
        m_textBytes += 2 * line.text.size() + 48;
    return *m_texts.insert(key, result);
}

// Makes the font small enough for the widest line of the text to fit the
// width; true when it had to.
bool FitToWidth(const QString& text, int width, Font& font)
{
    double widest = 0;
    const QFontMetricsF metrics(font.ToQFont());
    for (const QString& line : PlainLines(text).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= width || widest <= 0 || width <= 0)
        return false;
    // Down to a quarter point below the exact fit, which the rounding of the
    // size to whole twips might otherwise pass.
    font.SetSize(std::max(1.0, std::floor(font.Size() * width / widest * 4.0 - 1.0) / 4.0));
    return true;
}

}  // namespace platform::report::detail
