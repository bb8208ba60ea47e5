#include "shell/modTypes.h"

#include "data/CCaptionSet.h"
#include "data/modDatabase.h"
#include "lister/CList.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "shell/frmMain.h"

#include "platform/core/ComError.h"

#include <exception>

namespace modTypes {

namespace {

const QString kModule = QStringLiteral("modTypes");

ListEditorFactory& Factory()
{
    static ListEditorFactory factory;
    return factory;
}

std::unique_ptr<RailkeepLister::_CList> NewListEditor()
{
    if (Factory())
        return Factory()();
    return std::make_unique<RailkeepLister::CList>();
}

// One look-up table: its name (also its value column) and the item field whose
// caption titles the editor; the item form then rebuilds that field's list.
struct LookUpTable {
    const char* procedure;
    const char* table;
    const char* field;
};

qint32 EditTable(const LookUpTable& t)
{
    const QString procedure = QLatin1String(t.procedure);
    modErrorHandling::TraceEnter(kModule, procedure);
    qint32 result = 0;
    // The look-up rows belong to the open collection: with none open there is
    // nothing to edit.
    if (Session::Current().NoCollectionMark || Session::Current().CurrentCollectionID <= 0)
        return result;
    std::unique_ptr<RailkeepLister::_CList> list;
    bool failed = false;
    QString failure;
    try {
        const QString table = QLatin1String(t.table);
        const QString caption =
            Session::Current().CaptionSet ? Session::Current().CaptionSet->Caption(QLatin1String(t.field)) : QString();
        list = NewListEditor();
        list->SetFormColor(modGeneral::FormColour());
        list->SetupWindow(caption, caption);
        list->SetCollectionID(static_cast<qint32>(Session::Current().CurrentCollectionID));
        list->SetDBInformation(table, QStringLiteral("ID"), table);
        // Items point to a look-up row by its ID, in the column of the table's
        // name: with the main table known, a remove counts the items that use
        // the row and asks before it deletes, so one click cannot unlink them.
        list->SetMainTableInfo(QStringLiteral("Items"), table);
        list->SetUseSQLConnection(modDatabase::SharedConnection());
        list->PopulateExistingItems();
        list->SetNewItemCaption(QStringLiteral("Enter a new ") + caption + QStringLiteral(" description:"));
        list->Show();
        result = list->RetrieveID();
        // Without a main window (nothing shown yet) there is no list to rebuild.
        if (frmMain* main = frmMain::Instance())
            main->RefreshLookup(table);
    } catch (const platform::ComError& e) {
        failed = true;
        failure = e.Description();
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromLocal8Bit(e.what());
    }
    list.reset();
    if (failed)
        modErrorHandling::ReportError(kModule, procedure, failure);
    return result;
}

}  // namespace

qint32 SetupCategories() { return EditTable({"SetupCategories", "Category", "Category"}); }

qint32 SetupMedium() { return EditTable({"SetupMedium", "Medium", "Medium"}); }

qint32 SetupSubCategories() { return EditTable({"SetupSubCategories", "SubCategory", "SubCategory"}); }

qint32 SetupLocations() { return EditTable({"SetupLocations", "Location", "Location"}); }

void SetListEditorFactory(ListEditorFactory factory) { Factory() = std::move(factory); }

}  // namespace modTypes
