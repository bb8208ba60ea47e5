/*
 * Keeps the report layouts by name and makes report objects from them. Layouts register a factory,
 * CreateLayout calls it for a new object each time, and SharedLayout keeps one object per name for
 * the catalogue. Names are folded before each lookup, so case does not matter.
 */
#include "reports/LayoutRegistry.h"

#include "reports/ReportLayout.h"

#include "platform/core/ComError.h"

#include <QHash>
#include <map>

namespace RailkeepReportorium {

namespace {

// Keys folded so that names are found without regard to case.
QHash<QString, LayoutFactory>& Factories()
{
    // Built on the first call, because RAILKEEP_REPORT_LAYOUT registers from static initialisers
    // in other files, whose order is not fixed.
    static QHash<QString, LayoutFactory> factories;
    return factories;
}

QStringList& Names()
{
    static QStringList names;
    return names;
}

// A catalogue layout whose own file pair is not in the library yet.
class BareFrameLayout : public ReportLayout {
public:
    explicit BareFrameLayout(const QString& name) : ReportLayout(name)
    {
        AddTitleHeader(570, 142);
        AddDetail(315);
        AddPageFooter();
    }
};

}  // namespace

bool RegisterLayout(const QString& name, LayoutFactory factory)
{
    // Registering a name again replaces its factory but lists the name once, in its first
    // spelling.
    if (!Factories().contains(name.toCaseFolded()))
        Names() << name;
    Factories().insert(name.toCaseFolded(), std::move(factory));
    return true;
}

bool IsLayoutRegistered(const QString& name) { return Factories().contains(name.toCaseFolded()); }

QStringList RegisteredLayouts() { return Names(); }

std::shared_ptr<platform::report::Report> CreateLayout(const QString& name)
{
    const auto it = Factories().constFind(name.toCaseFolded());
    if (it == Factories().constEnd())
        throw platform::ComError(5, QStringLiteral("RailkeepReportorium"),
                                 QStringLiteral("The report layout %1 is not part of this library.").arg(name));
    auto layout = (*it)();
    ReportLayout::LetTextsGrow(*layout);
    return layout;
}

std::shared_ptr<platform::report::Report> SharedLayout(const QString& name)
{
    static std::map<QString, std::shared_ptr<platform::report::Report>> shared;
    auto& slot = shared[name.toCaseFolded()];
    // The choice is made once: a layout registered after its bare frame was made does not replace
    // it. If CreateLayout throws, the slot stays empty and the next call tries again.
    if (!slot)
        slot = IsLayoutRegistered(name) ? CreateLayout(name) : std::make_shared<BareFrameLayout>(name);
    return slot;
}

}  // namespace RailkeepReportorium
