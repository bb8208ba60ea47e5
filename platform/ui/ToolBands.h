#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;
class QWidgetAction;

namespace platform::ui {

// A menu bar and tool bar whose entries are tools addressed by name. One
// action stands for a tool wherever it appears, so enabling, hiding, ticking
// or renaming a tool applies in every menu and bar at once. Bands (the menu
// bar, each menu, the tool bar) are looked up by name without regard to
// letter case. Clicks and combo choices arrive as signals carrying the tool's
// name.
class ToolBands : public QObject {
    Q_OBJECT
public:
    explicit ToolBands(QWidget* owner);

    // The menu bar ("mnuMain" by default) and the tool bar ("Toolbar").
    QMenuBar* MenuBar() const { return m_menuBar; }
    QToolBar* ToolBar() const { return m_toolBar; }
    void SetMenuBarName(const QString& name);
    void SetToolBarName(const QString& name);

    // Declares a tool in the tool set (standing in no band yet).
    QAction* AddTool(const QString& name, const QString& caption, const QString& toolTip = QString());
    // A menu tool on the menu bar that opens the band `bandName`.
    QMenu* AddMenu(const QString& name, const QString& caption, const QString& bandName,
                   const QString& toolTip = QString());
    // Puts a tool into a band (a menu or the tool bar), with a separator line
    // before it when asked. Unknown tools are declared with the caption given.
    QAction* AddToBand(const QString& bandName, const QString& toolName, const QString& caption = QString(),
                       bool separatorBefore = false);
    void AddSeparator(const QString& bandName);
    // A combo tool on the tool bar.
    QComboBox* AddCombo(const QString& name, const QString& toolTip = QString());
    // Removes every tool from a band. A menu band is emptied at once, however
    // many tools it holds.
    void ClearBand(const QString& bandName);
    // Replaces every tool of a menu band with the tools given, in their order
    // (e.g. the page list, which may run to thousands of tools). The tools'
    // actions are made only when the menu is about to open or one of them is
    // first looked up by name; until then the band holds the list alone.
    struct ListedTool {
        QString name;
        QString caption;
    };
    void SetBandTools(const QString& bandName, QList<ListedTool> tools);
    // The same for a list told by its length and how to make its n-th tool
    // (from 0): nothing is made, not even the names, until someone asks. When
    // the position of a tool can be told from its name, `find` does so (the
    // folded name in, the position or -1 out), and looking up a name, even
    // one that no band holds, spells out no list.
    void SetBandTools(const QString& bandName, int count, std::function<ListedTool(int)> tool,
                      std::function<int(const QString&)> find = {});
    QStringList BandToolNames(const QString& bandName) const;

    bool HasTool(const QString& name) const;
    QAction* Tool(const QString& name) const;
    QAction* ToolInBand(const QString& bandName, const QString& toolName) const;
    QComboBox* Combo(const QString& name) const;

    void SetEnabled(const QString& name, bool enabled);
    void SetVisible(const QString& name, bool visible);
    void SetChecked(const QString& name, bool checked);
    void SetCaption(const QString& name, const QString& caption);
    void SetToolTip(const QString& name, const QString& toolTip);
    bool IsEnabled(const QString& name) const;
    bool IsVisible(const QString& name) const;
    QString Caption(const QString& name) const;
    QString ToolTip(const QString& name) const;

    // Clicks a tool as the user would (nothing when it is disabled).
    void Click(const QString& name);

    // Offers a key to the bar: a key sequence that belongs to an enabled tool
    // clicks it. Returns true when the key was handled.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

signals:
    void ToolClicked(const QString& name);
    void ComboChanged(const QString& name);

private:
    // A menu band's tools while they stand as a list only.
    struct ToolList {
        int count = 0;
        std::function<ListedTool(int)> tool;
        std::function<int(const QString&)> find;
        // Without `find`, the folded tool names, made at the first look-up by
        // name: a band replaced before anyone looks a tool up never needs them.
        mutable QSet<QString> names;
        // The band's menu still holds the entries of the list before.
        bool kept = false;
        bool Holds(const QString& foldedName) const;
    };

    QWidget* Band(const QString& name) const;
    // Makes the actions of a listed band and puts them into its menu.
    void MakeListedTools(const QString& foldedBand);
    // The action of one listed tool, made (belonging to the band's menu, not
    // yet in it) unless it was made before; one made `alone`, outside the
    // menu, tells its own clicks. A `named` tool joins the tool set; the
    // entries of a list that finds its tools are found by their place.
    QAction* MakeListedTool(QMenu* menu, const ListedTool& tool, bool alone, bool named);
    // Puts a new, empty menu in place of a menu band's menu (removing the
    // actions one by one takes time that grows with the square of their
    // number); the band's menu tool keeps its name and state.
    void RenewMenu(const QString& foldedBand);
    // Whether a menu holds listed tools only (and any at all).
    bool HoldsOnlyListedTools(QMenu* menu) const;
    // Takes a band's tools looked up alone out of the tool set, and lets go
    // of those its menu does not hold.
    void SettleToolsMadeAlone(const QString& foldedBand);
    void MakeAllListedTools(QMenu* menu, const ToolList& list);
    // Brings a menu's kept entries in line with its new list.
    void RenewKeptTools(QMenu* menu, const ToolList& list);
    // Names and captions a kept entry as the tool of its place.
    void TakeToolOfPlace(QAction* entry, const ListedTool& tool);
    void ConnectMenu(QMenu* menu, const QString& foldedBand);
    // Tells the tool's click, noting the tool as being clicked meanwhile.
    void Clicked(QAction* action);

    QWidget* m_owner;
    QMenuBar* m_menuBar;
    QToolBar* m_toolBar;
    QString m_menuBarName = QStringLiteral("mnuMain");
    QString m_toolBarName = QStringLiteral("Toolbar");
    QHash<QString, QAction*> m_tools;  // folded name -> action
    QHash<QString, QPointer<QMenu>> m_menus;  // folded band name -> menu
    QHash<QString, QComboBox*> m_combos;  // folded name -> combo
    QHash<QString, ToolList> m_listed;  // folded band name -> its tools, not yet made
    QHash<QString, QList<QPointer<QAction>>> m_madeAlone;  // folded band name -> tools looked up alone
    QHash<QString, ToolList> m_found;  // folded band name -> the made list its menu's entries stand for
    QList<QPointer<QAction>> m_clicking;  // the tools whose clicks are being told, innermost last
};

}  // namespace platform::ui
