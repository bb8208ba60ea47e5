#include "platform/spreadsheet/PartXml.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/zip/ZipPackage.h"

#include <QFileInfo>
#include <QIODevice>

#include <cstring>
#include <exception>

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
    // A text or a tag has no '<' inside; a run past the limit is refused
    // before the XML reader gathers it.
    void MeasureGap(const char* data, qsizetype n)
    {
        const void* first = std::memchr(data, '<', size_t(n));
        if (!first) {
            m_gap += n;
        } else {
            m_gap += static_cast<const char*>(first) - data;
            if (m_gap <= limits::kMarkupGap)
                m_gap = data + n - static_cast<const char*>(memrchr(data, '<', size_t(n))) - 1;
        }
        if (m_gap > limits::kMarkupGap)
            m_budget.PastLimit(QStringLiteral("its part %1 holds a text or tag longer than %2.")
                                   .arg(m_part.Name(), LimitText(limits::kMarkupGap, true)));
    }

    zip::ZipPackagePart m_part;
    const ReadBudget& m_budget;
    std::exception_ptr m_failure;
    qint64 m_gap = 0;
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
