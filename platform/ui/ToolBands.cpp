#include "platform/ui/ToolBands.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidgetAction>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::ui {

namespace {
QString Fold(const QString& s) { return s.toCaseFolded(); }
// How many more or fewer tools a list may have than the menu it keeps.
constexpr qsizetype kMostReplaced = 64;
}  // namespace

ToolBands::ToolBands(QWidget* owner) : QObject(owner), m_owner(owner)
{
    m_menuBar = new QMenuBar(owner);
    m_menuBar->setObjectName(m_menuBarName);
    m_toolBar = new QToolBar(owner);
    m_toolBar->setObjectName(m_toolBarName);
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void ToolBands::SetMenuBarName(const QString& name)
{
    m_menuBarName = name;
    m_menuBar->setObjectName(name);
}

void ToolBands::SetToolBarName(const QString& name)
{
    m_toolBarName = name;
    m_toolBar->setObjectName(name);
}

QAction* ToolBands::AddTool(const QString& name, const QString& caption, const QString& toolTip)
{
    if (QAction* existing = Tool(name))
        return existing;
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    connect(action, &QAction::triggered, this, [this, action] { Clicked(action); });
    m_tools.insert(Fold(name), action);
    return action;
}

QMenu* ToolBands::AddMenu(const QString& name, const QString& caption, const QString& bandName, const QString& toolTip)
{
    auto* menu = new QMenu(caption, m_owner);
    menu->setObjectName(bandName);
    menu->setToolTipsVisible(true);
    QAction* action = menu->menuAction();
    action->setObjectName(name);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    m_tools.insert(Fold(name), action);
    m_menus.insert(Fold(bandName), menu);
    ConnectMenu(menu, Fold(bandName));
    m_menuBar->addMenu(menu);
    return menu;
}

void ToolBands::ConnectMenu(QMenu* menu, const QString& foldedBand)
{
    connect(menu, &QMenu::aboutToShow, this, [this, foldedBand] { MakeListedTools(foldedBand); });
    // The tools of a listed band that stand in its menu are heard through the
    // menu: a connection of their own for each of thousands of entries took
    // more memory than the entry's text. Other tools belong to the tool set
    // and are heard one by one.
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* action) {
        if (action->parent() == menu)
            Clicked(action);
    });
}

void ToolBands::SetBandTools(const QString& bandName, QList<ListedTool> tools)
{
    const int count = static_cast<int>(tools.size());
    SetBandTools(bandName, count, [tools = std::move(tools)](int i) { return tools[i]; });
}

void ToolBands::SetBandTools(const QString& bandName, int count, std::function<ListedTool(int)> tool,
                             std::function<int(const QString&)> find)
{
    const QString band = Fold(bandName);
    QMenu* menu = m_menus.value(band);
    if (!menu)
        return;
    m_found.remove(band);
    ToolList list;
    list.count = std::max(count, 0);
    list.tool = std::move(tool);
    list.find = std::move(find);
    // A menu made from a list that finds its tools keeps its entries for the
    // list that follows: the next list of a collection mostly names the same
    // tools, and making thousands of entries anew (and letting go of the old
    // ones) took longer than reading the list. The entries answer for the new
    // list at once and take its captions when the menu opens; tools the new
    // list does not name go then.
    if (list.find && HoldsOnlyListedTools(menu) && std::abs(menu->actions().size() - list.count) <= kMostReplaced) {
        SettleToolsMadeAlone(band);
        list.kept = true;
    } else {
        ClearBand(bandName);
    }
    m_listed.insert(band, std::move(list));
}

bool ToolBands::HoldsOnlyListedTools(QMenu* menu) const
{
    const auto actions = menu->actions();
    return !actions.isEmpty() && std::all_of(actions.cbegin(), actions.cend(), [menu](const QAction* a) {
        return a->parent() == menu && !a->isSeparator();
    });
}

void ToolBands::SettleToolsMadeAlone(const QString& foldedBand)
{
    // Tools looked up alone that the menu now holds are found by place, like
    // the rest of its entries; those it does not hold go.
    for (const QPointer<QAction>& a : m_madeAlone.take(foldedBand)) {
        if (!a)
            continue;
        if (const QString name = Fold(a->objectName()); m_tools.value(name) == a)
            m_tools.remove(name);
        if (!a->associatedObjects().contains(a->parent()))
            a->deleteLater();
    }
}

bool ToolBands::ToolList::Holds(const QString& foldedName) const
{
    if (find) {
        const int i = find(foldedName);
        return i >= 0 && i < count;
    }
    if (names.isEmpty() && count > 0) {
        names.reserve(count);
        for (int i = 0; i < count; ++i)
            names.insert(Fold(tool(i).name));
    }
    return names.contains(foldedName);
}

void ToolBands::MakeListedTools(const QString& foldedBand)
{
    auto it = m_listed.find(foldedBand);
    if (it == m_listed.end())
        return;
    const ToolList list = std::move(*it);
    m_listed.erase(it);
    QMenu* menu = m_menus.value(foldedBand);
    if (!menu)
        return;
    if (list.kept)
        RenewKeptTools(menu, list);
    else
        MakeAllListedTools(menu, list);
    SettleToolsMadeAlone(foldedBand);
    if (list.find)
        m_found.insert(foldedBand, list);
}

void ToolBands::MakeAllListedTools(QMenu* menu, const ToolList& list)
{
    // The actions belong to the menu, so that emptying the band (which
    // replaces the menu) takes them with it in one go.
    QList<QAction*> actions;
    actions.reserve(list.count);
    for (int i = 0; i < list.count; ++i) {
        QAction* action = MakeListedTool(menu, list.tool(i), false, !list.find);
        // A tool looked up alone before was heard on its own; from now on
        // the menu tells its clicks.
        disconnect(action, &QAction::triggered, this, nullptr);
        actions.append(action);
    }
    menu->addActions(actions);
}

void ToolBands::RenewKeptTools(QMenu* menu, const ToolList& list)
{
    // Each kept entry takes the tool of its place in the new list; the few
    // places beyond the shorter list are taken out or added (a removal
    // searches the menu, which is why only lists of about the same length
    // keep their entries).
    const QList<QAction*> before = menu->actions();
    const int held = static_cast<int>(before.size());
    const int kept = std::min(held, list.count);
    for (int i = 0; i < kept; ++i)
        TakeToolOfPlace(before[i], list.tool(i));
    for (int i = kept; i < held; ++i) {
        QAction* gone = before[i];
        menu->removeAction(gone);
        gone->deleteLater();
    }
    QList<QAction*> added;
    for (int i = kept; i < list.count; ++i) {
        QAction* action = MakeListedTool(menu, list.tool(i), false, false);
        disconnect(action, &QAction::triggered, this, nullptr);
        added.append(action);
    }
    menu->addActions(added);
}

void ToolBands::TakeToolOfPlace(QAction* entry, const ListedTool& tool)
{
    if (entry->objectName() != tool.name)
        entry->setObjectName(tool.name);
    entry->setText(tool.caption.isEmpty() ? tool.name : tool.caption);
}

QAction* ToolBands::MakeListedTool(QMenu* menu, const ListedTool& tool, bool alone, bool named)
{
    QAction* action = m_tools.value(Fold(tool.name), nullptr);
    if (!action) {
        action = new QAction(tool.caption.isEmpty() ? tool.name : tool.caption, menu);
        action->setObjectName(tool.name);
        // Until the menu holds it, nothing else tells its clicks.
        if (alone) {
            connect(action, &QAction::triggered, this, [this, action] { Clicked(action); });
            m_madeAlone[Fold(menu->objectName())].append(action);
        }
        if (alone || named)
            m_tools.insert(Fold(tool.name), action);
    }
    return action;
}

void ToolBands::RenewMenu(const QString& foldedBand)
{
    QMenu* old = m_menus.value(foldedBand);
    if (!old)
        return;
    auto* menu = new QMenu(old->title(), m_owner);
    menu->setObjectName(old->objectName());
    menu->setToolTipsVisible(old->toolTipsVisible());
    QAction* oldTool = old->menuAction();
    QAction* tool = menu->menuAction();
    tool->setObjectName(oldTool->objectName());
    tool->setToolTip(oldTool->toolTip());
    tool->setEnabled(oldTool->isEnabled());
    tool->setVisible(oldTool->isVisible());
    const auto holders = oldTool->associatedObjects();
    for (QObject* holder : holders) {
        if (auto* w = qobject_cast<QWidget*>(holder); w && w != old) {
            w->insertAction(oldTool, tool);
            w->removeAction(oldTool);
        }
    }
    const QString toolName = Fold(oldTool->objectName());
    if (m_tools.value(toolName) == oldTool)
        m_tools.insert(toolName, tool);
    m_menus.insert(foldedBand, menu);
    ConnectMenu(menu, foldedBand);
    // The old menu and the thousands of entries it may hold go at once, so
    // that their memory serves what comes next (often a list as long). While
    // it is open, or one of its tools is being clicked, it goes only once
    // control is back in the event loop.
    const bool inUse = old->isVisible() || std::any_of(m_clicking.cbegin(), m_clicking.cend(), [&](const auto& a) {
                           return a && (a->parent() == old || a == oldTool);
                       });
    if (inUse) {
        old->hide();
        old->deleteLater();
    } else {
        delete old;
    }
}

QWidget* ToolBands::Band(const QString& name) const
{
    const QString f = Fold(name);
    if (f == Fold(m_toolBarName))
        return m_toolBar;
    if (f == Fold(m_menuBarName))
        return m_menuBar;
    auto it = m_menus.constFind(f);
    return it == m_menus.constEnd() ? nullptr : it->data();
}

QAction* ToolBands::AddToBand(const QString& bandName, const QString& toolName, const QString& caption,
                              bool separatorBefore)
{
    MakeListedTools(Fold(bandName));
    QWidget* band = Band(bandName);
    if (!band)
        return nullptr;
    QAction* action = AddTool(toolName, caption.isEmpty() ? toolName : caption);
    if (separatorBefore)
        AddSeparator(bandName);
    band->addAction(action);
    return action;
}

void ToolBands::AddSeparator(const QString& bandName)
{
    MakeListedTools(Fold(bandName));
    if (QWidget* band = Band(bandName)) {
        if (auto* menu = qobject_cast<QMenu*>(band))
            menu->addSeparator();
        else if (auto* bar = qobject_cast<QToolBar*>(band))
            bar->addSeparator();
    }
}

QComboBox* ToolBands::AddCombo(const QString& name, const QString& toolTip)
{
    auto* combo = new QComboBox(m_toolBar);
    combo->setObjectName(name);
    combo->setToolTip(toolTip);
    combo->setMinimumContentsLength(16);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QAction* action = m_toolBar->addWidget(combo);
    action->setObjectName(name);
    action->setToolTip(toolTip);
    m_tools.insert(Fold(name), action);
    m_combos.insert(Fold(name), combo);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, name](int) { emit ComboChanged(name); });
    return combo;
}

void ToolBands::ClearBand(const QString& bandName)
{
    QWidget* band = Band(bandName);
    if (!band)
        return;
    const QString folded = Fold(bandName);
    m_listed.remove(folded);
    m_found.remove(folded);
    m_madeAlone.remove(folded);
    const auto actions = band->actions();
    // Tools of a listed band looked up one by one belong to its menu before
    // the menu holds them.
    auto* bandMenu = qobject_cast<QMenu*>(band);
    const bool madeAlone = bandMenu && std::any_of(m_tools.cbegin(), m_tools.cend(), [&](const QAction* a) {
                               return a->parent() == band && a != bandMenu->menuAction();
                           });
    if (actions.isEmpty() && !madeAlone)
        return;
    // The tools a listed band made belong to its menu and leave the tool set
    // in one pass; the others are looked up by name.
    QList<QAction*> tools;
    bool menuOwned = madeAlone;
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        if (a->parent() == band)
            menuOwned = true;
        else
            tools.append(a);
    }
    for (QAction* a : std::as_const(tools))
        m_tools.remove(Fold(a->objectName()));
    if (menuOwned) {
        // A menu's own action (the tool that opens it) is its child too, and stays.
        auto* menu = qobject_cast<QMenu*>(band);
        const QAction* opener = menu ? menu->menuAction() : nullptr;
        m_tools.removeIf([band, opener](QHash<QString, QAction*>::iterator it) {
            return it.value() != opener && it.value()->parent() == band;
        });
    }
    if (m_menus.value(folded) == band) {
        // A new menu takes the band's place; the old one goes with its
        // separators and the actions it owns.
        RenewMenu(folded);
    } else {
        for (QAction* a : actions)
            band->removeAction(a);
    }
    for (QAction* a : std::as_const(tools))
        if (a->parent() == this)
            a->deleteLater();
}

QStringList ToolBands::BandToolNames(const QString& bandName) const
{
    QStringList names;
    if (auto it = m_listed.constFind(Fold(bandName)); it != m_listed.constEnd()) {
        names.reserve(it->count);
        for (int i = 0; i < it->count; ++i)
            names << it->tool(i).name;
        return names;
    }
    if (QWidget* band = Band(bandName))
        for (QAction* a : band->actions())
            if (!a->isSeparator())
                names << a->objectName();
    return names;
}

bool ToolBands::HasTool(const QString& name) const { return Tool(name) != nullptr; }

QAction* ToolBands::Tool(const QString& name) const
{
    const QString folded = Fold(name);
    if (QAction* a = m_tools.value(folded, nullptr))
        return a;
    // The entries of a made list that finds its tools, by their place.
    for (auto it = m_found.constBegin(); it != m_found.constEnd(); ++it) {
        const int i = it->find(folded);
        if (i < 0 || i >= it->count)
            continue;
        if (QMenu* menu = m_menus.value(it.key()))
            if (QAction* a = menu->actions().value(i))
                return a;
    }
    for (auto it = m_listed.constBegin(); it != m_listed.constEnd(); ++it) {
        if (it->Holds(folded)) {
            const QString band = it.key();
            // A list that finds its tools makes only the one asked for (the
            // menu makes the rest when it opens): a page is looked up to move
            // there, and a long list took longer to make than the move.
            if (QMenu* menu = m_menus.value(band); menu && it->find) {
                const int i = it->find(folded);
                // A kept entry answers for the tool of its place at once.
                if (QAction* entry = it->kept ? menu->actions().value(i) : nullptr) {
                    const_cast<ToolBands*>(this)->TakeToolOfPlace(entry, it->tool(i));
                    return entry;
                }
                return const_cast<ToolBands*>(this)->MakeListedTool(menu, it->tool(i), true, true);
            }
            const_cast<ToolBands*>(this)->MakeListedTools(band);
            return m_tools.value(folded, nullptr);
        }
    }
    return nullptr;
}

QAction* ToolBands::ToolInBand(const QString& bandName, const QString& toolName) const
{
    const_cast<ToolBands*>(this)->MakeListedTools(Fold(bandName));
    if (QWidget* band = Band(bandName))
        for (QAction* a : band->actions())
            if (Fold(a->objectName()) == Fold(toolName))
                return a;
    return nullptr;
}

QComboBox* ToolBands::Combo(const QString& name) const { return m_combos.value(Fold(name), nullptr); }

void ToolBands::SetEnabled(const QString& name, bool enabled)
{
    if (QAction* a = Tool(name)) {
        a->setEnabled(enabled);
        if (QComboBox* c = Combo(name))
            c->setEnabled(enabled);
    }
}

void ToolBands::SetVisible(const QString& name, bool visible)
{
    if (QAction* a = Tool(name))
        a->setVisible(visible);
}

void ToolBands::SetChecked(const QString& name, bool checked)
{
    if (QAction* a = Tool(name)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

void ToolBands::SetCaption(const QString& name, const QString& caption)
{
    if (QAction* a = Tool(name))
        a->setText(caption);
}

void ToolBands::SetToolTip(const QString& name, const QString& toolTip)
{
    if (QAction* a = Tool(name))
        a->setToolTip(toolTip);
}

bool ToolBands::IsEnabled(const QString& name) const
{
    QAction* a = Tool(name);
    return a && a->isEnabled();
}

bool ToolBands::IsVisible(const QString& name) const
{
    QAction* a = Tool(name);
    return a && a->isVisible();
}

QString ToolBands::Caption(const QString& name) const
{
    QAction* a = Tool(name);
    return a ? a->text() : QString();
}

QString ToolBands::ToolTip(const QString& name) const
{
    QAction* a = Tool(name);
    return a ? a->toolTip() : QString();
}

void ToolBands::Click(const QString& name)
{
    if (QAction* a = Tool(name); a && a->isEnabled())
        Clicked(a);
}

void ToolBands::Clicked(QAction* action)
{
    m_clicking.append(action);
    struct Done {
        QList<QPointer<QAction>>& clicking;
        ~Done() { clicking.removeLast(); }
    } done{m_clicking};
    emit ToolClicked(action->objectName());
}

bool ToolBands::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
    for (QAction* a : std::as_const(m_tools)) {
        if (!a->isEnabled() || a->shortcut().isEmpty())
            continue;
        if (a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            Clicked(a);
            return true;
        }
    }
    return false;
}

}  // namespace platform::ui
