#pragma once

#include <QString>
#include <QStringList>

namespace RailkeepReportorium {

// What the custom inventory report reads of its designer when it starts: the
// chosen fields with their captions, the order terms (six entries, those not
// chosen empty), the order clause and the title. The designer window is the
// one source in the program; tests may put another in its place.
class CustomInventoryChoices {
public:
    virtual ~CustomInventoryChoices() = default;

    virtual QStringList ReturnFieldArray() const = 0;
    virtual QStringList ReturnCaptionArray() const = 0;
    virtual QStringList ReturnValuationArray() const = 0;
    virtual QStringList ReturnOrderByArray() const = 0;
    virtual QString ReturnValuationWhereClause() const = 0;
    virtual QString ReturnValuationOrderByClause() const = 0;
    virtual QString ReportTitle() const = 0;
    virtual bool ReportDisplayGroupBy() const = 0;
    virtual bool ReportDisplayValuations() const = 0;
};

// The source in force: the designer window while it exists, or the one a
// caller installed; nothing otherwise.
CustomInventoryChoices* CurrentCustomInventoryChoices();
// Installs a source (nullptr: none). The caller keeps ownership and removes
// it before it goes.
void SetCustomInventoryChoices(CustomInventoryChoices* choices);

}  // namespace RailkeepReportorium
