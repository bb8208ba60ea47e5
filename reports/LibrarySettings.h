#pragma once

#include "platform/core/Currency.h"
#include "platform/db/Connection.h"

#include <QString>
#include <functional>
#include <optional>

namespace RailkeepReportorium {

// The library-wide settings: one value each per process, shared by every
// catalogue and entry, empty or zero until first written and kept until the
// library is unloaded. Creating a catalogue resets none of them.
struct LibrarySettings {
    QString mainAppPath;  // the program folder, without a trailing separator
    qint32 functionType = 0;  // the caller's collection type
    QString customDate;  // the named date format of the layouts' dates
    platform::db::Connection* connection = nullptr;  // the caller's, not owned
    // The caller's database as values (its file and key), taken with the
    // connection; the custom inventory report opens it.
    std::optional<platform::db::KeyedFile> connectionDatabase;
    QString sqlText;  // SetSQL and SetInventorySQL share it
    QString inventoryWhereClause;
    qint32 collectionID = 0;
    QString ascDesc;
    QString formColor;  // BBGGRR
    bool itemsSelected = false;
    bool useSearchForm = false;

    // Options of the custom inventory designer.
    bool useSelection = false;
    bool showCaptions = false;
    bool showImage = false;
    bool showCurrentValue = false;
    bool showValuationHistory = false;
    bool showCostSchedule = false;
};

LibrarySettings& Library();

// The record source of the custom inventory report from the settings: the
// SQL text, then " WHERE ITEMS.COLLECTIONID = " and the collection ID (or,
// with useSelection, a blank and the where clause), then a blank and the
// designer's order clause, and a blank and AscDesc only when that clause is
// not empty.
QString CustomInventoryStatement(const QString& orderClause);
// Back to the state of a freshly loaded library (tests).
void ResetLibrary();

// The custom inventory designer as the catalogue drives it. Its window
// installs these when it is built into the library; until then the catalogue
// raises for InitialiseInventoryForm and ignores the rest.
struct InventoryDesignerHooks {
    std::function<void(const QString&)> setWhereClause;  // creates the window without showing it
    std::function<void(bool itemsSelected)> showModal;
    std::function<void()> unload;
};
InventoryDesignerHooks& InventoryDesigner();

}  // namespace RailkeepReportorium
