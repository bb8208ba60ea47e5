#pragma once

#include "reports/CReport.h"
#include "reports/Reportorium.h"

#include <QObject>
#include <array>

namespace RailkeepReportorium {

// A row of the catalogue: the entry's name and description and its layout.
struct CatalogueRow {
    const char* name;
    const char* description;
    const char* layout;
};
// The eighteen entries in catalogue order.
const std::array<CatalogueRow, 18>& CatalogueTable();

// The catalogue of the eighteen reports, created by the programmatic
// identifier "RailkeepReportorium.CReports".
class CReports : public QObject, public Reportorium::ICReports {
    Q_OBJECT
    Q_INTERFACES(Reportorium::ICReports)
public:
    CReports();
    ~CReports() override;

    void SetFunctionType(qint32 functionNo) override;
    void SetMainAppPath(const QString& folder) override;
    std::shared_ptr<Reportorium::ICReport> Item(const QVariant& index) const override;
    std::vector<std::shared_ptr<Reportorium::ICReport>> Entries() const override;
    int Count() const override { return static_cast<int>(m_entries.size()); }
    void UnloadCustomInventoryForm() override;

private:
    // In catalogue order, with their keys (the names when added).
    std::vector<std::pair<QString, std::shared_ptr<CReport>>> m_entries;
};

}  // namespace RailkeepReportorium
