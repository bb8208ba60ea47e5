/*
 * Declares a catalogue entry that starts out empty and is filled by its creator through SetName,
 * SetDescription and SetReport. SetSQL, SetSQLConnectionObject and Cancel need the report and
 * raise 91 while there is none; the other setters work without it.
 */
#pragma once

#include "reports/Reportorium.h"

namespace RailkeepReportorium {

// One entry of the catalogue: its own name, description and report object;
// every other member is a library-wide setting (LibrarySettings.h).
class CReport : public Reportorium::ICReport {
public:
    CReport() = default;

    QString Name() const override { return m_name; }
    // Renaming leaves the lookup key alone: CReports copied the name when it added the entry, and
    // Item() still searches for that copy.
    void SetName(const QString& name) override { m_name = name; }
    QString Description() const override { return m_description; }
    void SetDescription(const QString& description) override { m_description = description; }
    std::shared_ptr<platform::report::Report> Report() const override { return m_report; }
    // Only the catalogue sets it.
    void SetReport(std::shared_ptr<platform::report::Report> report) { m_report = std::move(report); }
    // Gives null even when the entry holds a report; Report() returns the object.
    std::shared_ptr<platform::report::Report> FetchReport() const override { return nullptr; }

    void SetUseSearchForm(bool value) override;
    qint32 CollectionID() const override;
    void SetCollectionID(qint32 id) override;
    void SetInventorySQL(const QString& sql) override;
    void SetSQL(const QString& sql) override;
    void SetCustomDate(const QString& namedFormat) override;
    QString SQLInventoryWhereClause() const override;
    void SetSQLInventoryWhereClause(const QString& clause) override;
    void InitialiseInventoryForm() override;
    void SetSQLConnectionObject(platform::db::Connection* connection) override;
    void SetFormColor(const QString& bbggrr) override;
    void SetItemsSelected(bool value) override;
    void SetAscDesc(const QString& direction) override;
    void Cancel() override;

private:
    platform::report::Report& Layout() const;

    QString m_name;
    QString m_description;
    // The same object serves this entry in any other CReports, so a source set here shows there
    // too.
    std::shared_ptr<platform::report::Report> m_report;
};

}  // namespace RailkeepReportorium
