#pragma once

#include "reports/ReportLayout.h"

#include <QStringList>

namespace RailkeepReportorium {

// The custom inventory report: its rows are built when it starts from the
// choices of its designer (CustomInventoryChoices.h) and the library-wide
// settings: one group per order term, a row per chosen field with an
// optional caption, the picture, the current valuation line, the valuation
// history (or item list) and the cost schedule as chosen, and the grey
// valuation totals box after the last item. A fresh object is made for each
// preview, so the sections and controls it adds never pile up.
class rptCustomInventory : public ReportLayout {
    Q_OBJECT
public:
    rptCustomInventory();

    // The columns an order term may name: the five qualified look-up columns
    // and the item columns of the base statement.
    static const QStringList& OrderColumns();
    // The column a group follows for an order term: the name after the
    // point ("Location.Location" groups on "Location").
    static QString GroupColumn(const QString& orderTerm);

    // What the report copied from its designer at its last start.
    QStringList FieldNames() const { return m_fields; }
    QStringList Captions() const { return m_captions; }
    QStringList OrderTerms() const { return m_orderTerms; }
    QString OrderClause() const { return m_orderClause; }
    QString Title() const { return m_title; }

private:
    void Start();
    void End();
    void ReadDesignerChoices();
    // Builds the rows of the layout from the choices, in the order of its
    // steps; each placing step takes the row top and gives the next one.
    void BuildCustomLayout();
    void SetPageMargins();
    void AddGroupSections();
    int PlacePicture();
    int AddFieldRows(int top);
    void AddCaption(platform::report::Section& detail, int index, int top);
    platform::report::Control& AddValueControl(platform::report::Section& detail, const QString& field, int index);
    int PlaceCurrentValuation(int top);
    int PlaceValuationHistory(int top);
    int PlaceCostSchedule(int top);
    void AddSpacer(int top);
    void FormatDetail();
    void FormatTotals();

    QStringList m_fields;
    QStringList m_captions;
    QStringList m_orderTerms;
    QString m_orderClause;
    QString m_title;
};

}  // namespace RailkeepReportorium
