#pragma once

// What the main program sees of the report studio. It never links against the
// library: it creates the catalogue by its programmatic identifier through the
// class registry and reaches it through these two interfaces, which are
// declared here alone (no code of the library behind them).
//
// A launch, in this order (the caller Parts differ only in which steps they
// take):
//
//   auto reports = Reportorium::CreateCatalogue();        // raises 429 when missing
//   reports->SetMainAppPath(platform::sys::ProgramFolder());
//   reports->SetFunctionType(currentCollectionType);      // every launch sets it
//   auto entry = reports->Item(QStringLiteral("Summary"));
//   if (!entry) { ... report the failure; Item gives nothing for an unknown name }
//   entry->SetSQLConnectionObject(modDatabase::SharedConnection());
//   entry->SetCustomDate(QStringLiteral("Short Date"));
//   auto report = entry->Report();
//   report->Get<platform::report::TextControl>("lblReportTitle").SetText(title);
//   report->GetSection("Detail").SetNewPage(2);
//   entry->SetSQL(statement);                             // the report runs here
//   viewer->SetReport(report); ... shown modally ...
//   try { entry->Cancel(); } catch (const platform::ComError& e) { platform::PassedOver("...", e); }
//
// The catalogue is the same eighteen entries for every caller, whatever
// FunctionType holds; the settings behind the entries (connection, date
// format, SQL text...) are one value per process, shared by every catalogue.
//
// The report chooser, which must warn rather than fail, uses
// CreateCatalogueOrWarn(): it shows the "Warning" box and gives nothing.

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/report/Report.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/ui/Prompt.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform::db {
class Connection;
}

namespace Reportorium {

inline const QString kCatalogueProgId = QStringLiteral("RailkeepReportorium.CReports");
inline const QString kNotLocatedText = QStringLiteral("Reportorium could not be located on this system.");

// One entry of the catalogue (CReport). Name, Description and Report are the
// entry's own; every other member reads or writes a library-wide setting.
class ICReport {
public:
    virtual ~ICReport() = default;

    virtual QString Name() const = 0;
    // Renaming an entry does not change its key in the catalogue.
    virtual void SetName(const QString& name) = 0;
    virtual QString Description() const = 0;
    virtual void SetDescription(const QString& description) = 0;
    // The layout's report object: one per layout and process, shared by every
    // catalogue; what a caller sets on it stays set into the next launch.
    virtual std::shared_ptr<platform::report::Report> Report() const = 0;
    // Always nothing.
    virtual std::shared_ptr<platform::report::Report> FetchReport() const = 0;

    virtual void SetUseSearchForm(bool value) = 0;
    virtual qint32 CollectionID() const = 0;
    virtual void SetCollectionID(qint32 id) = 0;
    // Stores the library-wide SQL text only.
    virtual void SetInventorySQL(const QString& sql) = 0;
    // Stores the SQL text, sets it as the source of the report's DataControl1
    // and runs the report; what fails reaches the caller.
    virtual void SetSQL(const QString& sql) = 0;
    virtual void SetCustomDate(const QString& namedFormat) = 0;
    virtual QString SQLInventoryWhereClause() const = 0;
    virtual void SetSQLInventoryWhereClause(const QString& clause) = 0;
    virtual void InitialiseInventoryForm() = 0;
    // The caller's open connection, kept (not owned) as the library-wide one;
    // its connection string also goes to the report's DataControl1.
    virtual void SetSQLConnectionObject(platform::db::Connection* connection) = 0;
    virtual void SetFormColor(const QString& bbggrr) = 0;
    virtual void SetItemsSelected(bool value) = 0;
    virtual void SetAscDesc(const QString& direction) = 0;
    // Cancels the entry's report (drops its pages).
    virtual void Cancel() = 0;
};

// The catalogue (CReports).
class ICReports {
public:
    virtual ~ICReports() = default;

    virtual void SetFunctionType(qint32 functionNo) = 0;
    virtual void SetMainAppPath(const QString& folder) = 0;
    // The entry by name (without regard to case) or by 1-based position;
    // nothing, and no error, for an unknown name or a position outside 1..18.
    virtual std::shared_ptr<ICReport> Item(const QVariant& index) const = 0;
    // The entries in catalogue order (the enumeration).
    virtual std::vector<std::shared_ptr<ICReport>> Entries() const = 0;
    virtual int Count() const = 0;
    // Closes the custom inventory designer if it is loaded; ignores failures.
    virtual void UnloadCustomInventoryForm() = 0;
};

}  // namespace Reportorium

#define Reportorium_ICReports_iid "Railkeep.Reportorium.ICReports/1"
Q_DECLARE_INTERFACE(Reportorium::ICReports, Reportorium_ICReports_iid)

namespace Reportorium {

// The catalogue as its own object (kept alive by the returned pointer).
// Raises the registry's 429 when the library is missing or not registered.
inline std::shared_ptr<ICReports> CreateCatalogue()
{
    std::shared_ptr<QObject> object = platform::sys::CreateObject(kCatalogueProgId);
    auto* reports = qobject_cast<ICReports*>(object.get());
    if (!reports)
        throw platform::ComError(429, kCatalogueProgId, QStringLiteral("ActiveX component can't create object"));
    return std::shared_ptr<ICReports>(object, reports);
}

// As CreateCatalogue, but a failure shows the "Warning" box and gives nothing.
inline std::shared_ptr<ICReports> CreateCatalogueOrWarn()
{
    try {
        return CreateCatalogue();
    } catch (const platform::ComError& e) {
        // The box says the library is missing; the trace keeps why.
        platform::PassedOver("Reportorium::CreateCatalogueOrWarn", e);
        platform::ui::PromptRequest box;
        box.title = QStringLiteral("Warning");
        box.text = kNotLocatedText;
        box.icon = platform::ui::PromptIcon::Exclamation;
        box.buttons = {QStringLiteral("OK")};
        platform::ui::CurrentPrompter().Ask(box);
        return nullptr;
    }
}

}  // namespace Reportorium
