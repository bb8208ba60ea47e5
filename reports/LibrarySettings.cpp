#include "reports/LibrarySettings.h"

namespace RailkeepReportorium {

LibrarySettings& Library()
{
    static LibrarySettings settings;
    return settings;
}

void ResetLibrary() { Library() = LibrarySettings(); }

InventoryDesignerHooks& InventoryDesigner()
{
    static InventoryDesignerHooks hooks;
    return hooks;
}

}  // namespace RailkeepReportorium
