#pragma once

#include "platform/spreadsheet/ReadLimits.h"

#include <QString>
#include <QXmlStreamReader>

#include <memory>

namespace platform::zip {
class ZipPackageReader;
}

namespace platform::spreadsheet {

// A workbook's package opened once for all its reads, after its size is
// checked against the limits (it is held whole while it is read).
std::unique_ptr<zip::ZipPackageReader> OpenWorkbook(const QString& path);

// One XML part of a workbook read as it is inflated, within the read
// limits: a part that declares or inflates past limits::kPartBytes, a run
// of more than limits::kMarkupGap bytes between two tags (a comment, a CDATA
// section or a processing instruction measured to its own end), or elements
// nested deeper than limits::kXmlDepth are refused at once, and the budget's
// cancel is asked between blocks. Every token goes through Next, which
// raises platform::ComError for the part's faults, so a caller never reads
// on past one.
//
//   PartXml part(package, QStringLiteral("xl/workbook.xml"), budget);
//   while (part.Next())
//       if (part.Xml().isStartElement() && part.Xml().name() == u"sheet") ...
class PartXml {
public:
    PartXml(const zip::ZipPackageReader& package, const QString& part, const ReadBudget& budget);
    ~PartXml();
    PartXml(const PartXml&) = delete;
    PartXml& operator=(const PartXml&) = delete;

    QXmlStreamReader& Xml() { return m_xml; }
    // The next token; false at the document's end.
    bool Next();
    // How deep the element just started (or the one an end returned to) nests; 1 for the root.
    int Depth() const { return m_depth; }
    // The next element started inside the one at `depth`; false when that one ends.
    bool NextChild(int depth);
    // From an element's start to its end.
    void Skip();
    // From an element's start to its end: the text it holds, its children's
    // included, refused past limits::kTextLength characters (naming `row`).
    QString Text(qint64 row);

private:
    class Device;
    QString m_part;
    const ReadBudget& m_budget;
    std::unique_ptr<Device> m_device;
    QXmlStreamReader m_xml;
    int m_depth = 0;
};

}  // namespace platform::spreadsheet
