/*
 * Holds one import's undo record and its description in two file-level variables that are set and
 * cleared together, so a second Keep leaves just the newer import to take back.
 */
#include "spreadsheet/LastImport.h"

#include "data/modDatabase.h"
#include "platform/core/ComError.h"

#include <optional>

namespace LastImport {

namespace {
std::optional<ImportUndo> g_undo;
QString g_description;
}  // namespace

void Keep(const ImportUndo& undo, const QString& description)
{
    g_undo = undo;
    g_description = description;
}

bool Has() { return g_undo.has_value(); }

QString Description() { return g_description; }

void Forget()
{
    g_undo.reset();
    g_description.clear();
}

bool Undo(QString* why)
{
    auto* db = modDatabase::SharedConnection();
    if (!g_undo || !db || !db->IsOpen()) {
        *why = QStringLiteral("There is no import to undo.");
        return false;
    }
    // Checked before Apply writes anything. A refusal also drops the record, so the next call
    // answers that there is no import to undo.
    if (const QStringList changed = g_undo->WhatChanged(*db); !changed.isEmpty()) {
        Forget();
        *why = QStringLiteral("The catalogue has been changed since the import, so the import can no longer be "
                              "undone; nothing has been taken out.\n\n") +
               changed.join(QLatin1Char('\n'));
        return false;
    }
    // A failed Apply returns before Forget, so the record stays and the undo can be tried again.
    try {
        g_undo->Apply(*db);
    } catch (const platform::ComError& e) {
        *why = QStringLiteral("The import could not be undone: %1").arg(e.Description());
        return false;
    }
    Forget();
    return true;
}

}  // namespace LastImport
