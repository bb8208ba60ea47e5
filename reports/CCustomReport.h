#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace platform::db {
class Connection;
}

namespace RailkeepReportorium {

// The definition of a custom report as plain values, for clients outside
// the program: a title, the chosen fields and valuations (each one text), an
// order and two display switches. The designer window does not read it.
// Clients create it by its programmatic identifier through the class registry.
class CCustomReport : public QObject {
    Q_OBJECT
public:
    QString ReportTitle() const { return m_reportTitle; }
    void SetReportTitle(const QString& strRepTitle) { m_reportTitle = strRepTitle; }
    bool DisplayOrder() const { return m_displayOrder; }
    void SetDisplayOrder(bool bDispOrder) { m_displayOrder = bDispOrder; }
    bool DisplayValTypeDesc() const { return m_displayValTypeDesc; }
    void SetDisplayValTypeDesc(bool bDispValTypeDesc) { m_displayValTypeDesc = bDispValTypeDesc; }
    QString SelectedFields() const { return m_selectedFields; }
    void SetSelectedFields(const QString& arrFields) { m_selectedFields = arrFields; }
    QString SelectedValuations() const { return m_selectedValuations; }
    void SetSelectedValuations(const QString& strSelectedVal) { m_selectedValuations = strSelectedVal; }
    QString OrderBy() const { return m_orderBy; }
    void SetOrderBy(const QString& strOrdBy) { m_orderBy = strOrdBy; }

    // Makes the connection the library-wide one (the one the designer reads
    // its captions on). The library shares its ownership until the next
    // connection is handed to it here or through a catalogue entry, so it
    // outlives this object and the client's own reference.
    void SetSQLConnectionObject(std::shared_ptr<platform::db::Connection> objConn);

private:
    QString m_reportTitle;
    bool m_displayOrder = false;
    bool m_displayValTypeDesc = false;
    QString m_selectedFields;
    QString m_selectedValuations;
    QString m_orderBy;
};

// The library's share of a connection handed over by SetSQLConnectionObject;
// dropped when another connection takes its place.
void ReleaseSharedLibraryConnection();

}  // namespace RailkeepReportorium
