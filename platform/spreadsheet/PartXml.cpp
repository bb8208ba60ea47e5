#include "platform/spreadsheet/PartXml.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/zip/ZipPackage.h"

#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace platform::spreadsheet {

// The part's bytes as the XML reader pulls them. What goes wrong on the way
// (a damaged part, a limit, the cancel) is kept and raised again by Next:
// an exception must not pass through the toolkit's reader.
class PartXml::Device : public QIODevice {
public:
    Device(const zip::ZipPackageReader& package, const QString& part, const ReadBudget& budget)
        : m_part(package, part), m_budget(budget)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    void RaiseFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        if (m_failure)
            return -1;
        try {
            m_budget.CheckCancel();
            const qsizetype n = m_part.Read(data, qsizetype(max));
            if (m_part.Inflated() > limits::kPartBytes)
                m_budget.PastLimit(QStringLiteral("its part %1 unpacks to more than the %2 a part may hold.")
                                       .arg(m_part.Name(), LimitText(limits::kPartBytes, true)));
            MeasureGap(data, n);
            return n;
        } catch (...) {
            m_failure = std::current_exception();
            return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // What the bytes are in as the XML reader will gather them. A text or a
    // tag ends at the next '<'; a comment, a CDATA section, a processing
    // instruction and a document type declaration go on past '<' to their
    // own ends, and are gathered whole, so they are measured whole.
    enum class Run { Markup, Opening, Comment, CData, Instruction, DocType };

    // A run past the limit is refused before the XML reader gathers it:
    // each run counts from the '<' that begins it (a text with the tag
    // before it) to the '<' that begins the next.
    void MeasureGap(const char* data, qsizetype n)
    {
        const char* at = data;
        const char* const end = data + n;
        while (at < end) {
            at = Scan(at, end);
            if (m_gap > limits::kMarkupGap)
                m_budget.PastLimit(QStringLiteral("its part %1 holds %2 longer than %3.")
                                       .arg(m_part.Name(), RunName(), LimitText(limits::kMarkupGap, true)));
        }
    }

    // Reads on from `at` to where the run changes or passes the limit (or
    // the block ends), counting what it reads; gives where it stopped.
    const char* Scan(const char* at, const char* end)
    {
        switch (m_run) {
        case Run::Markup:
            return Markup(at, end);
        case Run::Opening:
            ++m_gap;
            Open(*at);
            return at + 1;
        case Run::Comment:
            return Close(at, end, "-->");
        case Run::CData:
            return Close(at, end, "]]>");
        case Run::Instruction:
            return Close(at, end, "?>");
        case Run::DocType:
            ++m_gap;
            DocType(*at);
            return at + 1;
        }
        return end;
    }

    // Texts and tags: each '<' begins a run, unless what follows it opens
    // something that runs on past '<'.
    const char* Markup(const char* at, const char* end)
    {
        for (;;) {
            const auto* open = static_cast<const char*>(std::memchr(at, '<', size_t(end - at)));
            if (!open) {
                m_gap += end - at;
                return end;
            }
            m_gap += open - at;
            if (m_gap > limits::kMarkupGap)
                return open;
            m_gap = 1;
            at = open + 1;
            if (at == end || *at == '!' || *at == '?') {
                m_run = Run::Opening;
                m_opening.clear();
                return at;
            }
        }
    }

    // The bytes after '<' decide what it opens.
    void Open(char c)
    {
        m_opening.append(c);
        if (m_opening == "?") {
            EnterRun(Run::Instruction);
            return;
        }
        for (const auto& [begins, run] :
             {std::pair{QByteArrayView("!--"), Run::Comment}, std::pair{QByteArrayView("![CDATA["), Run::CData},
              std::pair{QByteArrayView("!DOCTYPE"), Run::DocType}}) {
            if (m_opening == begins) {
                EnterRun(run);
                return;
            }
            if (begins.startsWith(m_opening))
                return;
        }
        m_run = Run::Markup;  // a tag
    }

    void EnterRun(Run run)
    {
        m_run = run;
        m_tail.clear();
        m_quote = 0;
        m_brackets = 0;
    }

    // Reads on to the run's end `ends`, also where it is split between blocks.
    const char* Close(const char* at, const char* end, QByteArrayView ends)
    {
        const auto* last = static_cast<const char*>(std::memchr(at, ends.back(), size_t(end - at)));
        const char* const to = last ? last + 1 : end;
        m_gap += to - at;
        m_tail.append(QByteArrayView(at, to - at).last(std::min<qsizetype>(to - at, ends.size())));
        m_tail = m_tail.right(ends.size());
        if (last && m_tail == ends)
            m_run = m_inDocType ? Run::DocType : Run::Markup;
        return to;
    }

    // A document type declaration ends at a '>' outside its quoted texts and
    // its internal subset; the comments and instructions inside are read as
    // such, and the whole declaration is one run.
    void DocType(char c)
    {
        m_tail.append(c);
        m_tail = m_tail.right(4);
        if (m_quote) {
            m_quote = c == m_quote ? 0 : m_quote;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '[') {
            ++m_brackets;
        } else if (c == ']') {
            --m_brackets;
        } else if (m_tail == "<!--" || m_tail.endsWith("<?")) {
            m_inDocType = true;
            const Run run = m_tail == "<!--" ? Run::Comment : Run::Instruction;
            m_tail.clear();
            m_run = run;
        } else if (c == '>' && m_brackets <= 0) {
            m_run = Run::Markup;
        }
        if (m_run == Run::Markup)
            m_inDocType = false;
    }

    QString RunName() const
    {
        switch (m_run) {
        case Run::Comment:
            return QStringLiteral("a comment");
        case Run::CData:
            return QStringLiteral("a CDATA section");
        case Run::Instruction:
            return QStringLiteral("a processing instruction");
        case Run::DocType:
            return QStringLiteral("a document type declaration");
        case Run::Markup:
        case Run::Opening:
            break;
        }
        return m_inDocType ? QStringLiteral("a document type declaration") : QStringLiteral("a text or tag");
    }

    zip::ZipPackagePart m_part;
    const ReadBudget& m_budget;
    std::exception_ptr m_failure;
    qint64 m_gap = 0;
    Run m_run = Run::Markup;
    QByteArray m_opening;
    QByteArray m_tail;
    char m_quote = 0;
    int m_brackets = 0;
    bool m_inDocType = false;
};

std::unique_ptr<zip::ZipPackageReader> OpenWorkbook(const QString& path)
{
    ReadBudget(path, {}).File(QFileInfo(path).size());
    return std::make_unique<zip::ZipPackageReader>(path);
}

PartXml::PartXml(const zip::ZipPackageReader& package, const QString& part, const ReadBudget& budget)
    : m_part(part), m_budget(budget)
{
    const qint64 declared = package.DeclaredSize(part);
    if (declared > limits::kPartBytes)
        budget.PastLimit(QStringLiteral("its part %1 unpacks to %2 bytes, past the %3 a part may hold.")
                             .arg(part, LimitText(declared, false), LimitText(limits::kPartBytes, true)));
    m_device = std::make_unique<Device>(package, part, budget);
    m_xml.setDevice(m_device.get());
}

PartXml::~PartXml() = default;

bool PartXml::Next()
{
    if (m_xml.atEnd() && !m_xml.hasError())
        return false;
    m_xml.readNext();
    // What stopped the bytes (a limit, the cancel, a damaged part) comes
    // first, also where the XML reader took the stop for the document's end.
    m_device->RaiseFailure();
    if (m_xml.hasError()) {
        throw ComError(errors::kUnreadable, kErrorSource,
                       QStringLiteral("%1 cannot be read: its part %2 is damaged (%3, line %4).")
                           .arg(m_budget.Path(), m_part, m_xml.errorString())
                           .arg(m_xml.lineNumber()));
    }
    if (m_xml.isStartElement()) {
        if (++m_depth > limits::kXmlDepth)
            m_budget.PastLimit(QStringLiteral("its part %1 nests elements more than %2 deep.")
                                   .arg(m_part, LimitText(limits::kXmlDepth, false)));
    } else if (m_xml.isEndElement()) {
        --m_depth;
    }
    return !m_xml.isEndDocument();
}

bool PartXml::NextChild(int depth)
{
    while (Next()) {
        if (m_xml.isStartElement() && m_depth == depth + 1)
            return true;
        if (m_xml.isEndElement() && m_depth < depth)
            return false;
    }
    return false;
}

void PartXml::Skip()
{
    const int depth = m_depth;
    while (m_depth >= depth && Next()) { }
}

QString PartXml::Text(qint64 row)
{
    QString text;
    const int depth = m_depth;
    while (m_depth >= depth && Next()) {
        if (m_xml.isCharacters()) {
            m_budget.CheckText(row, text.size() + m_xml.text().size());
            text += m_xml.text();
        }
    }
    return text;
}

}  // namespace platform::spreadsheet
